// The page's style sheet.
#include "report/page_sections.h"

namespace quillory::report_page {

namespace {

// The class names are shared with the code that writes the SVG, so a rename must be made in both
// places. On the train graph, .sp and .sf set color as well as stroke on a run's group, and its
// symbols, dots and held bars take that colour through currentColor. The digits of .c0 to .c5 are
// the numeric values of TrainClass, as openGroup writes them. A group's dash pattern is inherited,
// so .w, .l and the text switch it off for themselves. The print rules come last to override
// screen rules of equal weight; min-width needs !important to beat an inline value.
constexpr std::string_view style = R"css(
:root{--sp:#c0261c;--sf:#1a56b0;--ink:#1d2330;--dim:#6b7280;--rule:#d5d9e0}
*{box-sizing:border-box}
body{margin:0;padding:18px 26px;font:14px/1.4 "DejaVu Sans","Liberation Sans",Arial,sans-serif;color:var(--ink);background:#fbfaf6}
header h1{margin:0;font-size:24px;letter-spacing:.01em}
header .sub{margin:2px 0 10px;color:var(--dim)}
.facts{display:flex;flex-wrap:wrap;gap:8px 28px;margin-bottom:8px}
.facts div b{display:block;font-size:11px;text-transform:uppercase;letter-spacing:.06em;color:var(--dim);font-weight:600}
.facts div span{font-size:16px}
h2{font-size:16px;margin:18px 0 6px;border-bottom:2px solid var(--ink);padding-bottom:2px}
.gwrap{overflow-x:auto;background:#fff;border:1px solid var(--rule)}
svg.graph{display:block;width:100%;height:auto}
svg text{font-family:"DejaVu Sans","Liberation Sans",Arial,sans-serif}
.band{fill:#fff;stroke:#9aa3b0;stroke-width:1}
.st{fill:#eef1f5}
.sl{stroke:#a9b1bd;stroke-width:.7}
.sr{stroke:#7b8593;stroke-width:1.2}
.bt{font-size:13px;font-weight:700;fill:var(--ink)}
.sn{font-size:11.5px;text-anchor:end;fill:#2f3644}
.sc{font-size:11px;fill:var(--dim)}
.g10{stroke:#e3e6ea;stroke-width:.6;fill:none}
.g60{stroke:#aab2bd;stroke-width:1;fill:none}
.tl{font-size:11px;text-anchor:middle;fill:#2f3644;font-weight:600}
.tm{font-size:9.5px;text-anchor:middle;fill:var(--dim)}
.r{fill:none;stroke-linejoin:round;stroke-linecap:butt}
.r text{stroke:#fff;stroke-width:2.5px;stroke-dasharray:none;stroke-linejoin:round;paint-order:stroke;font-size:10px;font-weight:700}
.r circle{stroke:none}
.sp{stroke:var(--sp);color:var(--sp)}
.sf{stroke:var(--sf);color:var(--sf)}
.r text,.r circle{fill:currentColor}
.c0{stroke-width:2.3}
.c1{stroke-width:1.9;stroke-dasharray:9 2.5}
.c2{stroke-width:1.4}
.c3{stroke-width:1.7;stroke-dasharray:7 2 1.5 2}
.c4{stroke-width:1.7;stroke-dasharray:1.6 2.2}
.c5{stroke-width:1;stroke-dasharray:3.5 2.5}
.r .w{stroke-width:4;stroke-dasharray:none;opacity:.45}
.r .l{stroke-width:6.5;stroke-dasharray:none;opacity:.8}
.h{fill:currentColor;stroke:none;opacity:.55}
.ml{fill:#111;stroke:#fff;stroke-width:.8}
.mg{fill:#1f8a3b;stroke:#fff;stroke-width:.8}
.mc{fill:none;stroke:#d97706;stroke-width:2.4}
.coach ol{margin:0;padding-left:22px;max-width:1100px}
.coach li{margin:2px 0}
.legend{display:flex;flex-wrap:wrap;gap:4px 22px;font-size:12px;margin:6px 0 0;align-items:center}
.legend div{display:flex;flex-wrap:wrap;gap:4px 14px}
.legend p{flex-basis:100%;margin:4px 0 0;color:#434b59;max-width:1100px}
.key{display:inline-flex;align-items:center;gap:5px}
.key svg{overflow:visible}
.cols{display:flex;flex-wrap:wrap;gap:0 34px;align-items:flex-start}
svg.chart{display:block;width:760px;max-width:100%;height:auto;background:#fff;border:1px solid var(--rule)}
.score{fill:none;stroke:var(--ink);stroke-width:1.8}
.start{stroke:#9aa3b0;stroke-dasharray:4 3;fill:none}
table{border-collapse:collapse;font-size:12.5px}
th{text-align:left;font-size:11px;text-transform:uppercase;letter-spacing:.04em;color:var(--dim);border-bottom:1.5px solid var(--ink);padding:3px 8px}
td{padding:2px 8px;border-bottom:1px solid #e7e9ee;white-space:nowrap}
td.n,th.n{text-align:right}
td.sym{font-family:"DejaVu Sans Mono",monospace;font-weight:700}
tr.rsp td.sym{color:var(--sp)}
tr.rsf td.sym{color:var(--sf)}
.neg{color:#a31515}
.pos{color:#1f7a35}
.dim{color:var(--dim)}
.note{color:var(--dim);margin:0 0 6px;font-size:12.5px}
table.changes td:nth-child(3){white-space:normal}
table.runs td:nth-child(6),table.runs td:nth-child(7){white-space:normal;min-width:12em}
@page{size:A4 landscape;margin:9mm}
@media print{
 body{background:#fff;padding:0;font-size:10px}
 header h1{font-size:15px}
 header .sub{margin:0 0 3px;font-size:9px}
 .facts{margin-bottom:2px;gap:2px 20px}
 .facts div b{display:inline;font-size:8px;margin-right:4px}
 .facts div span{font-size:10px}
 h2{font-size:11px;margin:6px 0 3px}
 section.graphs{break-after:page;break-inside:avoid}
 .gwrap{overflow:visible;border:0}
 svg.graph{width:auto;min-width:0 !important;max-width:100%;max-height:150mm;margin:0 auto}
 .note{font-size:8px;margin:0 0 2px}
 .legend{font-size:8px;gap:2px 14px}
 .legend p{font-size:7.5px;margin-top:2px;max-width:none}
 table{font-size:9px}
 tr{break-inside:avoid}
 h2{break-after:avoid}
}
)css";

}  // namespace

// The view points at a string literal, which lives as long as the program, so callers may keep it
// and nothing is copied here. writeHead appends it between the style tags without escaping,
// because HTML does not decode entities there; the text must therefore never contain a closing
// style tag, which would end the sheet early. The page has to stand alone, so the sheet has no
// imports or url() values, and its font lists end in a generic family for readers without the
// named fonts. The raw string's css delimiter lets quotes and parentheses stand unescaped.
std::string_view pageStyle() { return style; }

}  // namespace quillory::report_page

// Whole set-ups of a few seeds, kept as compact digests: any change to a table, to a rule
// or to the order of the draws shows here.
#include <string>

#include <gtest/gtest.h>

#include "model/daily_variations.h"
#include "model/railway_model.h"

namespace quillory {
namespace {

// Disruptions; running trains with their expected times; occupied blocks with train,
// state and timer; locomotive numbers; helper sets out.
std::string digest(uint64_t seed) {
    // One Random serves both calls, so the daily variations draw on from where the model build
    // stopped. Swapping the calls or reseeding between them would change the whole digest.
    Random random(seed);
    Railway railway;
    buildRailwayModel(railway, random);
    applyDailyVariations(railway, random);
    std::string d = "D";
    for (int e = 1; e <= 12; ++e) {
        // An undisrupted entry point is left out, so a bare "D" means a quiet day. "9:3/7" reads
        // as entry point 9, disruption 3, delay 7.
        const EntryPoint& ep = railway.entryPoints[static_cast<size_t>(e)];
        if (ep.disruption != 0)
            d.append(" ").append(std::to_string(e) + ":" + std::to_string(ep.disruption) + "/" +
                                 std::to_string(ep.disruptionDelay));
    }
    // A schedTime of 0 marks a train that does not run, so it is left out. The time shown is
    // schedTime plus lateness and may be negative: "15@-17" was due 17 minutes before the shift
    // starts at 0.
    d += "\nT";
    for (int t = 1; t <= 74; ++t)
        if (railway.train(t).schedTime != 0)
            d.append(" ").append(
                std::to_string(t) + "@" +
                std::to_string(railway.train(t).schedTime + railway.train(t).lateness));
    // "151:4/1/61" reads as block 151, train 4, state 1, timer 61. The state is the number behind
    // the BlockState value, so reordering that enum changes the digests even when set-up behaves
    // the same.
    d += "\nB";
    for (int b = 1; b <= railway.blockCount; ++b) {
        const Block& block = railway.block(b);
        if (block.state == BlockState::Free) continue;
        d.append(" ").append(std::to_string(b) + ":" + std::to_string(block.train) + "/" +
                             std::to_string(static_cast<int>(block.state)) + "/" +
                             std::to_string(block.timer));
    }
    // Labels are joined by bare commas. The space in "2672, 927" belongs to the label " 927",
    // which is padded to four characters.
    d += "\nL";
    for (int k = 1; k <= railway.locoNumberCount; ++k)
        d.append(k == 1 ? " " : ",").append(railway.locoNumbers[static_cast<size_t>(k)].label);
    // A holder is the negated train number, so "1=-1" means set 1 is held by train 1. In the
    // digest of seed 1 that train is missing from the T section: a cancelled train keeps its set.
    d += "\nH";
    for (int h = 1; h <= 20; ++h)
        if (railway.helperSets[static_cast<size_t>(h)].holder != 0)
            d.append(" ").append(std::to_string(h) + "=" +
                                 std::to_string(railway.helperSets[static_cast<size_t>(h)].holder));
    return d;
}

TEST(SetUpFixtures, SeededShifts) {
    struct Fixture {
        uint64_t seed;
        const char* digest;
    };
    // Adjacent literals join into one string, so the blank that opens a continuation line is part
    // of the digest. Only the last section ends without a newline, as digest() adds "\n" just
    // before each new section letter.
    const Fixture fixtures[] = {
        {1, "D\n"
            "T 4@62 5@258 6@278 7@340 8@465 9@561 11@797 15@-17 16@97 17@114 18@461 19@548"
            " 20@727 29@523 44@469 47@42 48@221 49@408 50@406 51@540 52@641 59@-212 61@-88"
            " 62@91 63@216 64@325 65@565 66@509 68@536 69@683\n"
            "B 18:15/3/0 63:29/3/523 85:61/3/0 151:4/1/61 152:16/1/96 159:47/1/41"
            " 161:62/1/90\n"
            "L 5349,5445,7001,5420,7017,5395,5490,7007,5476,7010,2672, 927,2713,2670,"
            " 976,2698, 933,2714,2662, 971,4817,1225, 903, 815,1341,"
            " 911,7002,7013,5345,1259, 913, 817,1322, 950,5492\n"
            "H 1=-1 11=-15 12=-16"},
        {2, "D\n"
            "T 1@-197 2@-112 3@-1 4@83 5@110 6@150 7@329 8@445 9@690 10@719 11@732 12@752"
            " 15@12 16@69 17@110 18@321 19@508 20@633 29@560 44@452 47@14 48@250 49@395"
            " 50@410 51@567 52@623 59@-154 61@-82 62@31 63@201 65@594 66@514 67@614 68@667"
            " 69@685 72@664\n"
            "B 1:3/3/0 40:59/3/0 63:29/3/560 76:2/3/0 85:61/3/0 132:1/3/0 151:4/1/82"
            " 152:15/1/11 159:47/1/13 161:62/1/30 162:72/1/663\n"
            "L 5380,5435,7002,5410,7014,5364,5407,7016,5419,7004,2674, 972,2714,2671,"
            " 933,2689, 900,2737,2668, 958,4826,1249, 973, 819,1318,"
            " 962,7018,7009,5372,1278, 906, 812,1313, 942,5469\n"
            "H 1=-2 2=-3 11=-15"},
        {3, "D 9:3/7\n"
            "T 1@-135 2@11 4@82 5@137 6@333 7@334 8@447 9@480 10@753 11@773 15@-62 16@24"
            " 17@115 18@479 19@599 20@693 29@527 44@457 47@53 48@228 49@391 50@559 51@622"
            " 52@727 59@-181 60@-92 61@-52 62@48 63@203 64@376 65@639 66@518 67@659 68@679\n"
            "B 17:59/3/0 50:15/3/0 63:29/3/527 75:60/3/0 92:1/3/0 111:61/3/0 151:2/1/10"
            " 152:16/1/23 159:47/1/52 161:62/1/47\n"
            "L 5349,5450,7002,5458,7003,5368,5457,7000,5400,7018,2685, 935,2704,2688,"
            " 944,2677, 926,2728,2666, 943,4816,1279, 942, 808,1316,"
            " 920,7009,7006,5354,1243, 948, 800,1345, 931,5492\n"
            "H 1=-2 11=-15 12=-16"},
        {1965, "D 9:3/6\n"
               "T 2@-91 3@-38 4@69 5@260 6@318 7@325 8@420 9@447 11@680 16@74 17@115 18@281"
               " 19@540 20@760 28@422 44@476 47@185 48@226 49@393 50@507 51@578 52@634 59@-146"
               " 60@-56 61@-96 62@90 63@157 64@400 65@450 66@525 67@522 68@671 69@754\n"
               "B 32:3/3/0 49:59/3/0 63:28/3/422 68:2/3/0 75:61/3/0 111:60/3/0 151:4/1/68"
               " 152:16/1/73 159:47/1/184 161:62/1/89\n"
               "L 5394,5465,7006,5477,7019,5357,5407,7011,5480,7002,2689, 973,2735,2677,"
               " 942,2667, 947,2724,2690, 950,4826,1203, 905, 840,1308,"
               " 949,7001,7003,5364,1234, 913, 804,1306, 909,5459\n"
               "H 1=-1 2=-2 3=-3 11=-15 12=-16"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each seed that differs.
    // The std::string result makes this a comparison of contents, not of pointers.
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.seed);
        EXPECT_EQ(digest(f.seed), f.digest);
    }
}

}  // namespace
}  // namespace quillory

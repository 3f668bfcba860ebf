#include "ui/options.h"

#include "display/primitives.h"
#include "records/file_names.h"

namespace quillory {

void setOptionDefaults(Game& game, std::string_view fileStem) {
    GameState& s = game.state;
    s.colourAdaptor = game.platform.hasColour();
    selectColourScheme(game, s.colourAdaptor ? SchemeKind::Colour : SchemeKind::Mono);
    s.minuteWait = 20;
    s.soundOn = true;
    s.waitAfterError = false;
    s.scoreLogging = false;
    s.logWrites = 0;
    setFileNames(s, fileStem);
    hideCursor(game);
}

char optionsMenu(Game&) { return '#'; }

}  // namespace quillory

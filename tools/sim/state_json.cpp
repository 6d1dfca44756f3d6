/*
 * Turns a snapshot of the game state into one line of JSON and sends it to a stream. A small
 * chained builder collects the text in a string and places the commas itself, while the caller
 * supplies matching brackets in the right order. The dump function walks the game's tables from
 * start to end, so array positions in the output follow those in the state, and field order is
 * simply call order.
 */
#include <ostream>
#include <string>

#include "tools/sim/driver.h"

namespace {

// Builds the line in one string so a dump is written with a single call.
class JsonLine {
public:
    // The text goes in unescaped, so it must hold no quote, backslash or control character.
    JsonLine& String(std::string_view text) {
        Separate();
        m_text += '"';
        m_text += text;
        m_text += '"';
        m_needComma = true;
        return *this;
    }
    // Clears the flag so that the value after the colon gets no comma: Field("x", 1).Field("y", 2)
    // gives "x":1,"y":2.
    JsonLine& Key(std::string_view key) {
        Separate();
        m_text += '"';
        m_text += key;
        m_text += "\":";
        m_needComma = false;
        return *this;
    }
    JsonLine& Number(std::int64_t value) {
        Separate();
        m_text += std::to_string(value);
        m_needComma = true;
        return *this;
    }
    JsonLine& Field(std::string_view key, std::int64_t value) { return Key(key).Number(value); }
    JsonLine& Open(char bracket) {
        Separate();
        m_text += bracket;
        m_needComma = false;
        return *this;
    }
    // Takes no separator, so an empty list comes out as []; the flag it sets puts a comma before
    // the next sibling.
    JsonLine& Close(char bracket) {
        m_text += bracket;
        m_needComma = true;
        return *this;
    }
    template <typename Range>
    JsonLine& Numbers(std::string_view key, const Range& values) {
        Key(key).Open('[');
        for (auto v : values) {
            Number(v);
        }
        return Close(']');
    }
    const std::string& Text() const { return m_text; }

private:
    void Separate() {
        if (m_needComma) {
            m_text += ',';
        }
    }
    std::string m_text;
    bool m_needComma = false;
};

}  // namespace

void WriteStateJson(std::ostream& out, const GameState& game, std::uint64_t ticks, bool timer) {
    JsonLine json;
    json.Open('{').Key("type").String("state");
    json.Field("ticks", static_cast<std::int64_t>(ticks));
    // Flags go through Number, so they appear as integers and not as true or false.
    json.Field("timer", timer ? 1 : 0).Field("running", game.m_bRunning);
    json.Field("gameOver", game.g_bGameOver);

    json.Key("keyDown").Open('[');
    for (int code = 0; code < kKeyCount; ++code) {
        // Lists the codes of keys whose entry is exactly 1, in ascending order; with none the
        // array is empty.
        if (game.g_keyDown[code] == 1) {
            json.Number(code);
        }
    }
    json.Close(']');

    json.Key("ants").Open('[');
    for (const AntInfo& ant : game.m_ants) {
        json.Open('{').Field("nFrame", ant.nFrame).Field("x", ant.pt.x).Field("y", ant.pt.y);
        json.Field("nSpare1", ant.nSpare1).Field("nSpare2", ant.nSpare2).Close('}');
    }
    json.Close(']');

    json.Key("rocks").Open('[');
    // Rocks are written whatever their bActive says, so an index here matches m_rocks.
    for (const RockInfo& rock : game.m_rocks) {
        json.Open('{').Field("nFrame", rock.nFrame).Field("x", rock.pt.x).Field("y", rock.pt.y);
        json.Field("nSpeed", rock.nSpeed).Field("nHeading", rock.nHeading);
        json.Field("bActive", rock.bActive).Close('}');
    }
    json.Close(']');

    json.Key("tokens").Open('[');
    for (const TokenInfo& token : game.m_tokens) {
        json.Open('{').Field("nFrame", token.nFrame).Field("x", token.pt.x);
        json.Field("y", token.pt.y).Close('}');
    }
    json.Close(']');

    json.Key("shots").Open('[');
    // One inner array per table keeps a shot's table and slot readable from its position.
    for (const auto& table : game.m_shots) {
        json.Open('[');
        for (const ShotInfo& shot : table) {
            json.Open('{').Field("x", shot.pt.x).Field("y", shot.pt.y);
            json.Field("nState", shot.nState).Field("nDx", shot.nDx).Field("nDy", shot.nDy);
            json.Field("bNearLaunch", shot.bNearLaunch).Close('}');
        }
        json.Close(']');
    }
    json.Close(']');

    json.Numbers("shotCursor", game.m_shotCursor).Numbers("halfHit", game.m_halfHit);
    json.Numbers("hits", game.m_hits).Numbers("hitFlag", game.g_hitFlag);
    json.Numbers("shotTick", game.g_shotTick);
    json.Key("diagFrame").Open('[');
    for (const auto& cyclers : game.g_diagFrame) {
        json.Open('[');
        for (std::int32_t v : cyclers) {
            json.Number(v);
        }
        json.Close(']');
    }
    json.Close(']').Close('}');

    // Does not flush; a failed write shows only in the stream's state, which the caller has to
    // check.
    out << json.Text() << '\n';
}

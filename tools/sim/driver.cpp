#include "tools/sim/driver.h"

#include <cstdio>
#include <istream>
#include <ostream>

#include "game/snapshot.h"
#include "render/scene_png.h"
#include "tools/sim/sim_io.h"

CSimDriver::CSimDriver(std::ostream& out) : m_out(out) {
    m_game.SetWindow(this);
}

std::string CSimDriver::RunLine(std::string_view line) {
    ScriptStep step;
    bool command = false;
    std::string_view paintFile;
    if (std::string error = ParseScriptLine(line, step, command, paintFile); !error.empty()) {
        return error;
    }
    return command ? RunStep(step, paintFile) : std::string();
}

std::string CSimDriver::RunStep(const ScriptStep& step, std::string_view paintFile) {
    switch (step.kind) {
        case ScriptStep::Kind::Tick:
            return OnTick(step);
        case ScriptStep::Kind::Dump:
            WriteStateJson(m_out, m_game, m_nTicks, m_runner.TimerRunning());
            return {};
        case ScriptStep::Kind::Hash:
            WriteHashJson();
            return {};
        case ScriptStep::Kind::Paint:
            return OnPaint(paintFile);
        default:
            m_runner.Apply(step);
            return {};
    }
}

std::string CSimDriver::OnTick(const ScriptStep& step) {
    // Once the timer stops, the remaining expiries do nothing.
    for (std::uint64_t i = 0; i < step.number && m_runner.Expire(); ++i) {
        ++m_nTicks;
    }
    return {};
}

void CSimDriver::WriteHashJson() {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(HashGame(m_game)));
    m_out << R"({"type":"hash","ticks":)" << m_nTicks << R"(,"hash":")" << hex << "\"}\n";
}

std::string CSimDriver::OnPaint(std::string_view file) {
    if (std::string picture = LoadArt(); !picture.empty()) {
        return "cannot decode the picture " + picture;
    }
    const std::string path(file);
    const std::vector<unsigned char> png = EncodeScenePng(m_art, m_game);
    if (std::string reason = WritePicture(path, png); !reason.empty()) {
        return "cannot write " + QuotedName(path) + ": " + reason;
    }
    return {};
}

std::string CSimDriver::LoadArt() {
    if (!m_bArtLoaded) {
        m_art.Load();
        m_bArtLoaded = true;
    }
    return m_art.FailedPicture();
}

void CSimDriver::ShowWinner(const char* text) {
    m_out << R"({"type":"message","text":")" << text << "\"}\n";
}

int RunScript(std::istream& in, CSimDriver& driver, std::ostream& out, std::ostream& err) {
    const auto fail = [&](const std::string& what) {
        out.flush();
        // Output that could not be written is the earlier failure.
        err << "kestrove-sim: "
            << (IoFailed(out) ? "cannot write the output: " + IoFailure(out) : what) << '\n';
        return 2;
    };
    CScriptReader reader(in);
    for (;;) {
        ScriptStep step;
        const CScriptReader::Result result = reader.Next(step);
        // A line cut short by a failed read is not run.
        if (IoFailed(in)) {
            return fail("cannot read the script: " + IoFailure(in));
        }
        if (result == CScriptReader::Result::End) {
            break;
        }
        if (result == CScriptReader::Result::Error) {
            return fail(reader.Error());
        }
        if (const std::string error = driver.RunStep(step, reader.PaintFile()); !error.empty()) {
            return fail("line " + std::to_string(reader.LineNumber()) + ": " + error);
        }
        if (!out.flush()) {
            return fail("cannot write the output: " + IoFailure(out));
        }
    }
    if (!out.flush()) {
        return fail("cannot write the output: " + IoFailure(out));
    }
    return 0;
}

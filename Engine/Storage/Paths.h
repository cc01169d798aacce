#pragma once
// Where the app keeps what it writes (the persistent data folder) and where it finds its designer
// data (the content folder). Both can be overridden at start-up: the desktop app's --data-dir, an
// installed app's content location, a test's scratch folder.

#include <string>
#include <string_view>

namespace Engine {

class Paths {
public:
    // The override if one is set, else DefaultPersistentDataPath(). Created (owner-only) on first
    // use; a folder that cannot be created is reported once as an error line and still returned,
    // so the writes that follow fail with their own clear errors. Also on first use, before anyone
    // can write there, the temporary files of writes killed mid-way by an earlier run are removed
    // (one information line names how many).
    static std::string PersistentDataPath();
    // Empty clears the override.
    static void SetPersistentDataPath(const std::string& dir);
    // $XDG_DATA_HOME/borrik, or $HOME/.local/share/borrik (a relative XDG_DATA_HOME is ignored, as
    // the XDG rules ask); the password database's home folder when HOME is unset.
    static std::string DefaultPersistentDataPath();

    // The override if one is set, else the source tree's Content/ folder.
    static std::string ContentPath();
    static void SetContentPath(const std::string& dir);

    // a + "/" + b with no doubled slash. A leading slash on b does not make it absolute, so names
    // written as "/Duzu.qfx" stay inside the folder. ".." is not resolved.
    static std::string Join(std::string_view a, std::string_view b);
};

} // namespace Engine

// What the core needs of whatever shows a run to the user: the window, the command line or a test.
#pragma once

#include <string>

namespace remeter {

enum class Input; // which of the two measurement files (core/readers.h)

// The core never prints and never opens a dialog; it tells its front end what happened.
class Frontend {
public:
    virtual ~Frontend() = default;

    // The progress panel: an ordered list of lines.
    virtual void clear_progress() = 0;
    virtual void add_progress(const std::string& line) = 0;

    // Something the user should know that does not stop the run, such as header
    // lines skipped; the window adds it to the progress panel.
    virtual void note(const std::string& text) { add_progress(text); }
    // A note that concerns one file, such as its header lines skipped: `note` unless
    // the front end shows notes beside their files.
    virtual void file_note(Input file, const std::string& text)
    {
        static_cast<void>(file);
        note(text);
    }

    // A file that cannot be compared as it stands: `text` names the file, the line and
    // the reason. A modal message unless the front end shows it beside its file.
    virtual void refused(Input file, const std::string& text)
    {
        static_cast<void>(file);
        show_message(text);
    }

    // A modal message with one OK button; returns once the user has read it.
    virtual void show_message(const std::string& text) = 0;
};

} // namespace remeter

// Two measurement files compared whole, as every front end does it: each file read in
// its format, the header lines it starts with noted, its series paired by identifier
// and compared. A file that is refused or cannot be read gives no table but a refusal
// that says which file and why.
#pragma once

#include "core/batch.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace remeter {

// One of the two files: its name as the user gave it (messages name it so), its format
// code, and its bytes when the front end holds them (a page that reads files itself);
// without them the file is read from `name`.
struct WholeFileSource {
    std::string name;
    FormatCode format = FormatCode::decadal;
    std::optional<std::string> text;
};

// Something a front end shows beside one of the files: a header note, a refusal.
struct FileMessage {
    std::optional<Input> file; // none when it concerns neither file alone
    std::string text;
};

struct WholeFileRefusal {
    enum class Kind {
        refused, // a file cannot be compared as it stands (a Refusal)
        unreadable, // a file cannot be opened or read (an IoError)
        no_memory, // the files do not fit in memory
    };
    Kind kind = Kind::refused;
    FileMessage message;
};

// What came of it: the table's rows, or why there are none. Nothing in `batch` and no
// refusal means the front end stopped the comparison.
struct WholeFileRun {
    std::optional<Batch> batch;
    std::vector<FileMessage> notes; // header lines skipped, in the order the files were read
    std::optional<WholeFileRefusal> refusal;
};

// Compares the two files' pairs once they are read: returns the batch, or nothing when
// it was stopped. An empty one compares every pair at once (compare_files on every
// core).
using PairComparison = std::function<std::optional<Batch>(MeasurementFile original, MeasurementFile verification)>;

WholeFileRun compare_whole_files(WholeFileSource original, WholeFileSource verification,
                                 const PairComparison& compare = {});

} // namespace remeter

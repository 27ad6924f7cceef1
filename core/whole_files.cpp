// Two measurement files compared whole.
#include "core/whole_files.h"

#include "core/errors.h"
#include "core/formats/registry.h"
#include "core/text_file.h"

#include <new>

namespace remeter {

namespace {

MeasurementFile read_source(WholeFileSource& source, Input input, std::vector<FileMessage>& notes)
{
    TextFile file;
    if (source.text)
        file.open_text(std::move(*source.text), source.name);
    else
        file.open(source.name);
    MeasurementFile m = read_file_as(file, source.format, input);
    for (std::string& note : reading_notes(m, input))
        notes.push_back({input, std::move(note)});
    return m;
}

} // namespace

WholeFileRun compare_whole_files(WholeFileSource original, WholeFileSource verification, const PairComparison& compare)
{
    WholeFileRun run;
    std::optional<Input> reading = Input::original;
    auto refuse = [&](WholeFileRefusal::Kind kind, std::string text) {
        run.refusal = WholeFileRefusal{kind, {reading, std::move(text)}};
    };
    try {
        MeasurementFile o = read_source(original, Input::original, run.notes);
        reading = Input::verification;
        MeasurementFile v = read_source(verification, Input::verification, run.notes);
        reading.reset();
        if (compare)
            run.batch = compare(std::move(o), std::move(v));
        else
            run.batch = compare_files(std::move(o), std::move(v));
    } catch (const Refusal& e) {
        refuse(WholeFileRefusal::Kind::refused, e.what());
    } catch (const IoError& e) {
        refuse(WholeFileRefusal::Kind::unreadable, e.what());
    } catch (const std::bad_alloc&) {
        refuse(WholeFileRefusal::Kind::no_memory, "There is not enough memory to compare these files.");
    }
    return run;
}

} // namespace remeter

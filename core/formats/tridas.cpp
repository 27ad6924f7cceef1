// TRiDaS XML (.xml): every measurementSeries with ring widths, read with pugixml.
#include "core/formats/common.h"
#include "core/formats/formats.h"

#include "core/errors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#if REMETER_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

namespace remeter::formats {

namespace {

// The generic field that holds a measuring date written other than as YYYY-MM-DD.
constexpr std::string_view kDateField = "measuringDateAsWritten";

Sniff sniff_tridas(std::string_view text, std::optional<FormatCode>)
{
    const std::string_view first = trim(first_filled_line(text));
    if (first.empty() || first[0] != '<')
        return Sniff::no;
    const std::string_view head = text.substr(0, 4096);
    if (head.find("tridas.org") != std::string_view::npos || head.find("<tridas") != std::string_view::npos ||
        head.find(":tridas") != std::string_view::npos || text.find("measurementSeries") != std::string_view::npos)
        return Sniff::sure;
    return Sniff::maybe;
}

#if REMETER_HAVE_PUGIXML

// Years before present count back from 1950.
constexpr int kPresent = 1950;

// An element's name without its namespace prefix.
std::string_view local_name(const pugi::xml_node& node)
{
    const std::string_view n = node.name();
    const std::size_t colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

pugi::xml_node child(const pugi::xml_node& node, std::string_view name)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && local_name(c) == name)
            return c;
    return {};
}

std::string text_of(const pugi::xml_node& node) { return std::string(trim(node.child_value())); }

// A name or date as one line: an editor that wraps a long title breaks it with a line
// break and indentation, which stand for one blank. Blanks alone are kept as they are.
std::string one_line_of(const pugi::xml_node& node)
{
    const std::string text = text_of(node);
    constexpr std::string_view kSpace = " \t\r\n";
    std::string out;
    for (std::size_t k = 0; k < text.size();) {
        const std::size_t end = std::min(text.find_first_not_of(kSpace, k), text.size());
        if (end == k) {
            out += text[k++];
            continue;
        }
        const std::string_view run = std::string_view(text).substr(k, end - k);
        out += run.find_first_of("\t\r\n") == std::string_view::npos ? std::string(run) : std::string(" ");
        k = end;
    }
    return out;
}

class TridasReader {
public:
    TridasReader(std::string_view text, const std::string& name, Input input) : text_(text), name_(name), input_(input)
    {
    }

    MeasurementFile read()
    {
        pugi::xml_document doc;
        // No DOCTYPE processing: entities declared in the file are never expanded.
        const pugi::xml_parse_result parsed = doc.load_buffer(
            text_.data(), text_.size(), pugi::parse_default & ~pugi::parse_doctype, pugi::encoding_utf8);
        if (!parsed)
            refuse_at(name_, line_of(static_cast<std::ptrdiff_t>(parsed.offset)),
                      std::string("the XML cannot be read: ") + parsed.description() + ".");
        const pugi::xml_node root = doc.document_element();
        if (local_name(root) != "tridas" && local_name(root) != "project")
            refuse_at(name_, line_of(root.offset_debug()),
                      "the document's root is " + quoted(root.name()) + ", not a TRiDaS tridas or project element.");
        walk(root);
        if (series_.empty())
            refuse_file(input_, name_, "holds no measurementSeries with ring widths.");
        name_alike_titles();
        MeasurementFile file = finish(name_, FormatCode::tridas, std::move(series_), input_);
        note_undated(file, undated_, input_, "firstYear");
        return file;
    }

private:
    // The line of a byte offset. The reader asks in the text's order nearly always, so
    // the line ends are counted from the offset asked before, forward or back: a walk over
    // the document counts each line end about once.
    int line_of(std::ptrdiff_t offset) const
    {
        const std::size_t at = std::min(offset < 0 ? std::size_t{0} : static_cast<std::size_t>(offset), text_.size());
        const auto from = text_.begin() + static_cast<std::ptrdiff_t>(std::min(at, counted_to_));
        const auto to = text_.begin() + static_cast<std::ptrdiff_t>(std::max(at, counted_to_));
        const auto ends = static_cast<int>(std::count(from, to, '\n'));
        line_ += at >= counted_to_ ? ends : -ends;
        counted_to_ = at;
        return line_;
    }

    // Every measurementSeries, wherever it stands; the titles of the elements above it
    // name a series without a title of its own. A file of chronologies alone, such as
    // programs write from a mean curve, has derivedSeries instead: those are read then.
    void walk(const pugi::xml_node& root)
    {
        std::vector<pugi::xml_node> derived;
        // An explicit stack: a deeply nested document costs no call depth.
        std::vector<pugi::xml_node> stack{root};
        while (!stack.empty()) {
            const pugi::xml_node node = stack.back();
            stack.pop_back();
            if (local_name(node) == "measurementSeries") {
                take(node);
                continue;
            }
            if (local_name(node) == "derivedSeries") {
                derived.push_back(node);
                continue;
            }
            for (pugi::xml_node c = node.last_child(); c; c = c.previous_sibling())
                if (c.type() == pugi::node_element)
                    stack.push_back(c);
        }
        if (series_.empty())
            for (const pugi::xml_node& node : derived)
                take(node);
    }

    // The values element of ring widths: the one whose variable is a ring width by its
    // normalTridas, else by its text (either in either case), else the only one when its
    // variable is not named ("Unknown" or nothing).
    static pugi::xml_node ring_widths(const pugi::xml_node& series)
    {
        std::vector<pugi::xml_node> all;
        for (pugi::xml_node c = series.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element && local_name(c) == "values")
                all.push_back(c);
        const auto normal = [](const pugi::xml_node& v) {
            return std::string_view(child(v, "variable").attribute("normalTridas").value());
        };
        const auto text = [](const pugi::xml_node& v) { return lower_case(text_of(child(v, "variable"))); };
        for (const pugi::xml_node& v : all)
            if (equals_nocase(normal(v), "ring width"))
                return v;
        for (const pugi::xml_node& v : all)
            if (normal(v).empty() && text(v).find("ring width") != std::string::npos)
                return v;
        if (all.size() == 1 && normal(all[0]).empty() && (text(all[0]).empty() || text(all[0]) == "unknown"))
            return all[0];
        return {};
    }

    double units_per_mm(const pugi::xml_node& values) const
    {
        const pugi::xml_node unit = child(values, "unit");
        // The standard's name for the unit, or else the element's text in its words.
        std::string u = lower_case(unit.attribute("normalTridas").value());
        if (u.empty())
            u = lower_case(std::string(trim(text_of(unit))));
        if (u == "micrometres")
            return 1000.0;
        if (u == "1/100th millimetres")
            return 100.0;
        if (u == "1/50th millimetres")
            return 50.0;
        if (u == "1/20th millimetres")
            return 20.0;
        if (u == "1/10th millimetres")
            return 10.0;
        if (u == "millimetres")
            return 1.0;
        if (const pugi::xml_node unitless = child(values, "unitless"); unitless && !unit)
            refuse_at(name_, line_of(unitless.offset_debug()),
                      "the ring widths are marked unitless; the program must know their unit (micrometres, 1/100th, "
                      "1/50th, 1/20th, 1/10th millimetres, millimetres) to compare them.");
        refuse_at(name_, line_of(unit ? unit.offset_debug() : values.offset_debug()),
                  (unit && !u.empty() ? "the unit " + quoted(u) : std::string("a missing unit")) +
                      " of the ring widths is none that the program knows (micrometres, 1/100th, 1/50th, 1/20th, "
                      "1/10th millimetres, millimetres).");
    }

    long long first_year(const pugi::xml_node& series) const
    {
        const pugi::xml_node year = child(child(series, "interpretation"), "firstYear");
        if (!year)
            return 1; // an undated series counts its years from 1
        const std::string text = text_of(year);
        const std::optional<int> n = integer(text);
        const int line = line_of(year.offset_debug());
        if (!n)
            refuse_at(name_, line, quoted(text) + " stands where the first year must stand.");
        const std::string suffix = year.attribute("suffix").value();
        // Relative years (a series not yet dated) are taken as they stand.
        if (suffix.empty() || suffix == "AD" || suffix == "relative")
            return *n;
        if (suffix == "BC")
            return 1 - static_cast<long long>(*n); // 1 BC is the year 0
        if (suffix == "BP")
            return kPresent - static_cast<long long>(*n);
        refuse_at(name_, line, "the first year's suffix " + quoted(suffix) + " is none of AD, BC, BP and relative.");
    }

    // The titles of the element, sample and radius a series stands in, as a/b/c.
    static std::string path_of(const pugi::xml_node& series)
    {
        std::string path;
        for (pugi::xml_node p = series.parent(); p; p = p.parent()) {
            const std::string_view n = local_name(p);
            if (n == "element" || n == "sample" || n == "radius") {
                const std::string t = one_line_of(child(p, "title"));
                path = t + (path.empty() ? "" : "/" + path);
            }
        }
        return path;
    }

    // A measuring date the writer kept in a generic field, as it is not a calendar date.
    static std::string date_field(const pugi::xml_node& series)
    {
        for (pugi::xml_node c = series.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element && local_name(c) == "genericField" &&
                std::string_view(c.attribute("name").value()) == kDateField)
                return text_of(c);
        return {};
    }

    static std::string identifier(const pugi::xml_node& series)
    {
        std::string id = one_line_of(child(series, "title"));
        if (id.empty())
            id = one_line_of(child(series, "identifier"));
        return id.empty() ? path_of(series) : id;
    }

    // Titles need only differ within a radius: series of one title in different
    // radii are named by their path as well, element/sample/radius/title. Two of one
    // title in one radius keep it, and the file is refused for them.
    void name_alike_titles()
    {
        std::map<std::string, int> uses;
        for (const Series& s : series_)
            ++uses[s.id];
        std::map<std::size_t, std::string> qualified; // by position, for the alike titles only
        std::map<std::string, int> qualified_uses;
        for (std::size_t k = 0; k < series_.size(); ++k)
            if (uses[series_[k].id] > 1) {
                const std::string path = path_of(nodes_[k]);
                const std::string& q = qualified[k] = path.empty() ? series_[k].id : path + "/" + series_[k].id;
                ++qualified_uses[q];
            }
        for (const auto& [k, q] : qualified)
            if (qualified_uses[q] == 1)
                series_[k].id = q;
    }

    void take(const pugi::xml_node& node)
    {
        const pugi::xml_node values = ring_widths(node);
        if (!values)
            return;
        const double per_mm = units_per_mm(values);
        const long long first = first_year(node);
        check_year_at(name_, line_of(node.offset_debug()), first);
        Series s = new_series(identifier(node), static_cast<int>(first), line_of(values.offset_debug()));
        if (!child(child(node, "interpretation"), "firstYear"))
            undated_.push_back(s.id);
        if (const std::string analyst = one_line_of(child(node, "analyst")); !analyst.empty())
            s.operator_name = analyst;
        if (const std::string date = one_line_of(child(node, "measuringDate")); !date.empty())
            s.date = date;
        else if (const std::string text = date_field(node); !text.empty())
            s.date = text;
        s.comment = text_of(child(node, "comments"));
        for (pugi::xml_node v = values.first_child(); v; v = v.next_sibling()) {
            if (v.type() != pugi::node_element || local_name(v) != "value")
                continue;
            const std::string_view text = v.attribute("value").value();
            const long long year = first + static_cast<long long>(s.widths.size());
            const int line = line_of(v.offset_debug());
            const std::optional<double> w = number(trim(text));
            if (!w)
                refuse_at(name_, line,
                          quoted(text) + " stands where the width of " + std::to_string(year) + " must stand.");
            check_width(name_, line, year, *w, text);
            check_year_at(name_, line, year);
            s.widths.push_back(*w / per_mm);
        }
        s.unit_mm = unit_for(per_mm);
        close_series(s, input_, name_);
        series_.push_back(std::move(s));
        nodes_.push_back(node);
    }

    std::string_view text_;
    const std::string& name_;
    Input input_;
    std::vector<Series> series_;
    std::vector<std::string> undated_; // series without a firstYear
    std::vector<pugi::xml_node> nodes_; // of each series
    // The line of counted_to_: 1 and the line ends before that offset.
    mutable std::size_t counted_to_ = 0;
    mutable int line_ = 1;
};

MeasurementFile read_tridas(std::string_view text, const std::string& name, Input input)
{
    return TridasReader(text, name, input).read();
}

#else

MeasurementFile read_tridas(std::string_view, const std::string& name, Input input)
{
    refuse_file(input, name, "is a TRiDaS file, which this build of the program cannot read (it lacks pugixml).");
}

#endif

std::string xml_text(std::string_view text)
{
    std::string out;
    for (const char c : utf8_text(std::string(text))) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // A line break or tab as a blank (names are one line); other control
            // characters, which XML cannot hold, are left out.
            if (c == '\n' || c == '\r' || c == '\t')
                out += ' ';
            else if (static_cast<unsigned char>(c) >= ' ')
                out += c;
        }
    }
    return out;
}

// Whether a text is a calendar date as the schema's dates are written, YYYY-MM-DD.
bool is_iso_date(std::string_view t)
{
    constexpr std::size_t kLength = 10;
    if (t.size() != kLength || t[4] != '-' || t[7] != '-')
        return false;
    for (const std::size_t k : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (t[k] < '0' || t[k] > '9')
            return false;
    const int month = (t[5] - '0') * 10 + (t[6] - '0');
    const int day = (t[8] - '0') * 10 + (t[9] - '0');
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

std::string write_tridas(const std::vector<Series>& series)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<tridas xmlns=\"http://www.tridas.org/1.2.2\">\n"
                      "  <project>\n"
                      "    <title>Remeter</title>\n"
                      "    <type>measurement</type>\n"
                      "    <laboratory><name>unknown</name><address/></laboratory>\n"
                      "    <category>unknown</category>\n"
                      "    <investigator>unknown</investigator>\n"
                      "    <period>unknown</period>\n"
                      "    <object>\n"
                      "      <title>unknown</title>\n"
                      "      <type>unknown</type>\n";
    for (const Series& s : series) {
        const int per_mm = exact_units(s);
        if (per_mm == 0)
            throw Refusal("The series " + s.id + " cannot be written in TRiDaS: " + inexact_width(s) +
                          "; the TRiDaS files written here hold whole numbers of 1/100 mm or micrometres, and no "
                          "missing width.");
        if (has_control(s.id))
            throw Refusal("The series " + quoted(s.id) + " has a control character (such as a line break) in its " +
                          "identifier, which a TRiDaS file cannot hold.");
        const std::string id = xml_text(s.id);
        const bool ad = s.first_year >= 1;
        const long long year = ad ? s.first_year : 1 - static_cast<long long>(s.first_year);
        out += "      <element>\n"
               "        <title>" +
               id +
               "</title>\n"
               "        <type>unknown</type>\n"
               "        <taxon>unknown</taxon>\n"
               "        <sample>\n"
               "          <title>" +
               id +
               "</title>\n"
               "          <type>unknown</type>\n"
               "          <radius>\n"
               "            <title>" +
               id +
               "</title>\n"
               "            <measurementSeries>\n"
               "              <title>" +
               id + "</title>\n";
        // In the order the schema sets. measuringDate holds a calendar date only; a date
        // written otherwise ("19940526", "12/3/2021") goes whole into a generic field.
        const std::string date = s.date == "N/A" ? std::string() : std::string(trim(s.date));
        if (!s.comment.empty())
            out += "              <comments>" + xml_text(s.comment) + "</comments>\n";
        if (is_iso_date(date))
            out += "              <measuringDate>" + date + "</measuringDate>\n";
        if (!s.operator_name.empty() && s.operator_name != "N/A")
            out += "              <analyst>" + xml_text(trim(s.operator_name)) + "</analyst>\n";
        out += "              <measuringMethod>unknown</measuringMethod>\n"
               "              <interpretation>\n"
               "                <firstYear suffix=\"" +
               std::string(ad ? "AD" : "BC") + "\">" + std::to_string(year) +
               "</firstYear>\n"
               "              </interpretation>\n";
        if (!date.empty() && !is_iso_date(date))
            out += "              <genericField name=\"" + std::string(kDateField) + "\" type=\"xs:string\">" +
                   xml_text(date) + "</genericField>\n";
        out += "              <values>\n"
               "                <variable normalTridas=\"ring width\"/>\n"
               "                <unit normalTridas=\"" +
               std::string(per_mm == 100 ? "1/100th millimetres" : "micrometres") + "\"/>\n";
        for (const double w : s.widths)
            out += "                <value value=\"" + std::to_string(in_units(w, per_mm)) + "\"/>\n";
        out += "              </values>\n"
               "            </measurementSeries>\n"
               "          </radius>\n"
               "        </sample>\n"
               "      </element>\n";
    }
    out += "    </object>\n"
           "  </project>\n"
           "</tridas>\n";
    return out;
}

} // namespace

Format tridas_format()
{
    return {FormatCode::tridas, "tridas", "TRiDaS", ".xml", false, sniff_tridas, read_tridas, write_tridas};
}

} // namespace remeter::formats

// Writing and reading reconciliation plans with nlohmann-json.
#include "report/plan_json.h"

#include "core/errors.h"
#include "core/formats/registry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace remeter {

namespace {

using json = nlohmann::ordered_json;

constexpr int kPlanVersion = 1;
// Deeper nesting than this is no plan; refused before parsing.
constexpr int kMaxDepth = 16;

struct ChoiceName {
    Choice choice;
    const char* name;
};
constexpr ChoiceName kChoices[] = {
    {Choice::undecided, "undecided"},
    {Choice::keep_original, "original"},
    {Choice::take_verification, "verification"},
    {Choice::mean, "mean"},
    {Choice::typed, "typed"},
    {Choice::insert_ring, "insert"},
    {Choice::delete_ring, "delete"},
};

struct ReasonName {
    unsigned flag;
    const char* name;
};
constexpr ReasonName kReasons[] = {
    {kListedForSlip, "slip"},
    {kListedForMark, "marked"},
    {kListedForTolerance, "tolerance"},
    {kListedForMissing, "missing"},
};

const char* choice_name(Choice c)
{
    for (const ChoiceName& n : kChoices)
        if (n.choice == c)
            return n.name;
    return "undecided";
}

const char* slip_name(SlipKind k)
{
    return k == SlipKind::missing_in_verification ? "missing in verification" : "extra in verification";
}

bool needs_width(Choice c) { return c == Choice::typed || c == Choice::insert_ring; }

json width_value(double w) { return std::isnan(w) ? json(nullptr) : json(w); }

json input_object(const PlanInput& in)
{
    return json{{"file", in.file},
                {"format", std::string(1, format_letter(in.format))},
                {"series", in.series},
                {"sha256", in.sha256}};
}

// ---- Reading ----

class Reader {
public:
    explicit Reader(Plan& plan) : plan_(plan) { }

    [[noreturn]] void fail(const std::string& reason) const
    {
        std::string title = plan_title(plan_);
        title[0] = 'T';
        if (edit_)
            title += ", edit " + std::to_string(*edit_ + 1) + (year_ ? " (year " + std::to_string(*year_) + ")" : "");
        throw Refusal(title + ": " + reason + ".");
    }

    void at_edit(std::size_t index) { edit_ = index, year_.reset(); }
    void at_year(int year) { year_ = year; }

    const json& member(const json& object, const char* key) const
    {
        const auto it = object.find(key);
        if (it == object.end())
            fail(std::string("\"") + key + "\" is missing");
        return *it;
    }

    std::string text(const json& object, const char* key, bool required = true) const
    {
        const auto it = object.find(key);
        if (it == object.end()) {
            if (required)
                fail(std::string("\"") + key + "\" is missing");
            return {};
        }
        if (!it->is_string())
            fail(std::string("\"") + key + "\" is not a text");
        return it->get<std::string>();
    }

    int year(const json& object, const char* key) const
    {
        const json& v = member(object, key);
        if (!v.is_number_integer())
            fail(std::string("\"") + key + "\" is not a whole number");
        const long long y =
            v.is_number_unsigned() && v.get<unsigned long long>() > kLastYear ? kLastYear + 1LL : v.get<long long>();
        if (!year_in_range(y))
            fail(std::string("\"") + key + "\" " + v.dump() + " is a year no series can hold (" +
                 std::to_string(kFirstYear) + " to " + std::to_string(kLastYear) + ")");
        return static_cast<int>(y);
    }

    // A width in mm: a non-negative number, or null (missing) where allowed.
    double width(const json& object, const char* key, bool null_allowed) const
    {
        const auto it = object.find(key);
        if (it == object.end() || it->is_null()) {
            if (null_allowed)
                return kNotAvailable;
            fail(std::string("\"") + key + "\" is missing");
        }
        if (!it->is_number())
            fail(std::string("\"") + key + "\" is not a number");
        const double w = it->get<double>();
        if (!std::isfinite(w))
            fail(std::string("\"") + key + "\" is not a finite number");
        if (w < 0)
            fail(std::string("\"") + key + "\" is a negative width");
        return w;
    }

    Choice choice(const json& object, const char* key) const
    {
        const std::string name = text(object, key);
        for (const ChoiceName& n : kChoices)
            if (name == n.name)
                return n.choice;
        fail(std::string("\"") + key + "\" is \"" + name +
             "\", not one of undecided, original, verification, mean, typed, insert, delete");
    }

    Decision decision(const json& object, const char* key, const char* width_key) const
    {
        Decision d;
        d.choice = choice(object, key);
        if (needs_width(d.choice))
            d.width = width(object, width_key, false);
        return d;
    }

    PlanInput input(const json& object, const char* key) const
    {
        const json& v = member(object, key);
        if (!v.is_object())
            fail(std::string("\"") + key + "\" is not an object");
        PlanInput in;
        in.file = text(v, "file");
        const std::string format = text(v, "format");
        const std::optional<FormatCode> code = format.size() == 1 ? format_code_of_letter(format[0]) : std::nullopt;
        if (!code || *code == FormatCode::automatic) {
            std::string letters;
            for (const Format& f : all_formats())
                letters += std::string(letters.empty() ? "" : ", ") + format_letter(f.code);
            fail(std::string("the ") + key + "'s \"format\" is \"" + format + "\", not the letter of a format (" +
                 letters + ")");
        }
        in.format = *code;
        in.series = text(v, "series");
        in.sha256 = text(v, "sha256");
        std::transform(in.sha256.begin(), in.sha256.end(), in.sha256.begin(),
                       [](char c) { return c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c; });
        const bool hex = in.sha256.size() == 64 && std::all_of(in.sha256.begin(), in.sha256.end(), [](char c) {
                             return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                         });
        if (!hex)
            fail(std::string("the ") + key + "'s \"sha256\" is not 64 hexadecimal digits");
        return in;
    }

    Edit edit(const json& v)
    {
        if (!v.is_object())
            fail("it is not an object");
        Edit e;
        e.year = year(v, "year");
        at_year(e.year);
        e.original = width(v, "original", true);
        e.verification_year = v.contains("verification_year") ? year(v, "verification_year") : e.year;
        e.verification = width(v, "verification", true);
        if (v.contains("why")) {
            const json& why = v["why"];
            if (!why.is_array())
                fail("\"why\" is not a list");
            for (const json& reason : why) {
                const auto found = std::find_if(std::begin(kReasons), std::end(kReasons), [&](const ReasonName& r) {
                    return reason.is_string() && reason.get<std::string>() == r.name;
                });
                if (found == std::end(kReasons))
                    fail("\"why\" holds " + reason.dump() + ", not one of slip, marked, tolerance, missing");
                e.why |= found->flag;
            }
        }
        if (e.why & kListedForSlip) {
            const std::string kind = text(v, "slip");
            if (kind == slip_name(SlipKind::missing_in_verification))
                e.slip = SlipKind::missing_in_verification;
            else if (kind == slip_name(SlipKind::extra_in_verification))
                e.slip = SlipKind::extra_in_verification;
            else
                fail("\"slip\" is \"" + kind + "\", not \"missing in verification\" or \"extra in verification\"");
        }
        e.proposed = decision(v, "proposed", "proposed_width");
        e.decision = decision(v, "decision", "width");
        e.operator_name = text(v, "operator", false);
        e.date = text(v, "date", false);
        e.note = text(v, "note", false);
        return e;
    }

private:
    Plan& plan_;
    std::optional<std::size_t> edit_;
    std::optional<int> year_;
};

// The deepest nesting of arrays and objects in a text, strings left out.
int nesting_depth(std::string_view text)
{
    int depth = 0, deepest = 0;
    bool in_string = false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (in_string) {
            if (c == '\\')
                ++k;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

} // namespace

std::string plan_json_text(const Plan& plan)
{
    json edits = json::array();
    for (const Edit& e : plan.edits) {
        json why = json::array();
        for (const ReasonName& r : kReasons)
            if (e.why & r.flag)
                why.push_back(r.name);
        json v{{"year", e.year},
               {"original", width_value(e.original)},
               {"verification_year", e.verification_year},
               {"verification", width_value(e.verification)},
               {"why", why}};
        if (e.why & kListedForSlip)
            v["slip"] = slip_name(e.slip);
        v["proposed"] = choice_name(e.proposed.choice);
        if (needs_width(e.proposed.choice))
            v["proposed_width"] = width_value(e.proposed.width);
        v["decision"] = choice_name(e.decision.choice);
        if (needs_width(e.decision.choice))
            v["width"] = width_value(e.decision.width);
        v["operator"] = e.operator_name;
        v["date"] = e.date;
        v["note"] = e.note;
        edits.push_back(std::move(v));
    }
    const json document{{"remeter_plan", kPlanVersion},
                        {"original", input_object(plan.original)},
                        {"verification", input_object(plan.verification)},
                        {"edits", std::move(edits)}};
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

Plan read_plan(std::string_view text, const std::string& name)
{
    Plan plan;
    plan.name = name;
    Reader r(plan);
    if (text.size() > kMaxPlanFile)
        r.fail("it is larger than any plan (" + std::to_string(kMaxPlanFile / (1024 * 1024)) + " MB)");
    if (nesting_depth(text) > kMaxDepth)
        r.fail("it is not a plan (its JSON nests deeper than a plan does)");
    json document;
    try {
        document = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) { // a syntax error, or a number too large for a double
        std::string reason = e.what();
        const std::size_t at = reason.find("] ");
        r.fail("it is not valid JSON (" + (at == std::string::npos ? reason : reason.substr(at + 2)) + ")");
    }
    if (!document.is_object() || !document.contains("remeter_plan"))
        r.fail("it is not a reconciliation plan (no \"remeter_plan\")");
    const json& version = document["remeter_plan"];
    if (!version.is_number_integer() || version.get<long long>() != kPlanVersion)
        r.fail("it is a plan of version " + version.dump() + ", which this program does not read (it reads version " +
               std::to_string(kPlanVersion) + ")");
    plan.original = r.input(document, "original");
    plan.verification = r.input(document, "verification");
    const json& edits = r.member(document, "edits");
    if (!edits.is_array())
        r.fail("\"edits\" is not a list");
    plan.edits.reserve(edits.size());
    for (std::size_t k = 0; k < edits.size(); ++k) {
        r.at_edit(k);
        plan.edits.push_back(r.edit(edits[k]));
    }
    check_plan(plan);
    return plan;
}

} // namespace remeter

// The format registry: each reader's main paths and refusals, detection from content,
// the writers' round trips, and comparisons across formats.
#include "core/batch.h"
#include "core/errors.h"
#include "core/formats/common.h"
#include "core/formats/registry.h"
#include "core/readers.h"
#include "core/text_file.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace remeter {
namespace {

namespace fs = std::filesystem;

std::string sample(const std::string& relative)
{
    return test::read_bytes(test::source_file("tests/data/formats/" + relative));
}

MeasurementFile read_as(const std::string& text, FormatCode format, const std::string& name = "f")
{
    return read_file_as(text, name, format, Input::original);
}

// The refusal's text, or "" when the text is read.
std::string refusal(const std::string& text, FormatCode format, const std::string& name = "bad.x")
{
    try {
        read_as(text, format, name);
    } catch (const Refusal& r) {
        return r.what();
    }
    return "";
}

// ---- The samples: what each reader takes from the field's own files ----

struct SampleCase {
    const char* file;
    FormatCode format; // what automatic detection must find
    std::size_t series;
    const char* id; // of the first series
    int first_year;
    int last_year;
    double first_width; // mm
};

TEST(FormatSamples, EachIsDetectedAndReadWithItsYearsAndWidths)
{
    const SampleCase cases[] = {
        // Heidelberg: DATA:Double pairs give the widths only; Length decides the count.
        {"heidelberg/UAKK0530.fh", FormatCode::heidelberg, 1, "UAKK0530", 987, 1091, 1.25},
        // Lines filled up with zeros after Length; DateEnd and Length give the first year.
        {"heidelberg/SET01.FH", FormatCode::heidelberg, 16, "271017", -168, -66, 1.25},
        // Of its seven blocks, the four of densities and the earlywood and latewood widths
        // are passed over.
        {"heidelberg/commented.fh", FormatCode::heidelberg, 1, "Scheibe_fr1_7", 2002, 2098, 2.88},
        {"heidelberg/earlylatewood.fh", FormatCode::heidelberg, 1, "UAKK0550", 999, 1078, 3.93},
        {"tridas/Tridas2.xml", FormatCode::tridas, 3, "ABA00021", 1485, 1487, 0.098},
        // 500 BC is the year -499.
        {"tridas/ZeroRing.xml", FormatCode::tridas, 1, "C-TWT-65-A-B-A", -499, -475, 0.54},
        {"catras/UAKK0530.CAT", FormatCode::catras, 1, "UAKK0530", 987, 1091, 1.25},
        // CATRAS has no year 0: -5 is 5 BC, the year -4.
        {"catras/bcdated.CAT", FormatCode::catras, 1, "P853041C", -4, -4 + 79 - 1, 3.73},
        // "," is a ring of zero width.
        {"besancon/BesanconNew.txt", FormatCode::besancon, 6, "HAP07/02/2b", 1, 179, 0.0},
        // 10784 is AD 784.
        {"sheffield/yhg50683.d", FormatCode::sheffield, 1, "50683", 784, 912, 3.91},
        {"csvmatrix/test.csv", FormatCode::csv, 2, "MySample1", 500, 513, 0.33},
        {"tucsoncompact/tucsoncompact.rwm", FormatCode::compact, 1, "TWYN01", 1277, 1452, 1.42},
        // Data:Quadro, one number a line: the first of each four, its flags and comment dropped.
        {"heidelberg/commentedquadro.fh", FormatCode::heidelberg, 1, "Scheibe_fr1_1", 2095, 2098, 2.50},
        // A chronology: decade labels and signature marks stand among the widths.
        {"besancon/ancient-chronology-ex2.txt", FormatCode::besancon, 1, "S653M6.SEQ", 1592, 1696, 1.97},
        // "Ring width" in capitals; the title "title6" in two radii is named by the path.
        {"tridas/Extensive.xml", FormatCode::tridas, 2, "title2/title4/title5/title6", 1, 4, 1.23},
        // Written by a converter: the variable is "Unknown", the only values are the widths.
        {"tridas/converted/Tucson-Tucson6.rwl.xml", FormatCode::tridas, 4, "107011", 1911, 1974, 0.78},
        // A chronology alone, as derivedSeries, in relative years.
        {"tridas/converted/Heidelberg-commentedquadro.fh.xml", FormatCode::tridas, 1, "Scheibe_fr1_1", 2095, 2098,
         2.50},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = sample(c.file);
        EXPECT_EQ(detect_format(text, c.file, Input::original), c.format);
        const MeasurementFile m = read_as(text, FormatCode::automatic, c.file);
        EXPECT_EQ(m.format, c.format);
        ASSERT_EQ(m.series.size(), c.series);
        const Series& s = m.series.front();
        EXPECT_EQ(s.id, c.id);
        EXPECT_EQ(s.first_year, c.first_year);
        EXPECT_EQ(s.last_year, c.last_year);
        ASSERT_EQ(s.widths.size(), static_cast<std::size_t>(s.years()));
        EXPECT_DOUBLE_EQ(s.widths.front(), c.first_width);
    }
}

TEST(FormatSamples, TheHeidelbergAndCatrasCopiesOfOneCurveHoldTheSameWidths)
{
    const MeasurementFile fh = read_as(sample("heidelberg/UAKK0530.fh"), FormatCode::automatic);
    const MeasurementFile cat = read_as(sample("catras/UAKK0530.CAT"), FormatCode::automatic);
    EXPECT_EQ(fh.series[0].first_year, cat.series[0].first_year);
    EXPECT_EQ(fh.series[0].widths, cat.series[0].widths);
}

TEST(FormatSamples, TheTridasCopiesAConverterWroteOfTheSamplesHoldTheSameYearsAndWidths)
{
    const std::pair<const char*, const char*> copies[] = {
        {"tridas/converted/Sheffield-yhg50683.d.xml", "sheffield/yhg50683.d"},
        {"tridas/converted/Catras-bcdated.CAT.xml", "catras/bcdated.CAT"},
        {"tridas/converted/Catras-UAKK0530.CAT.xml", "catras/UAKK0530.CAT"},
        {"tridas/converted/Heidelberg-commentedquadro.fh.xml", "heidelberg/commentedquadro.fh"},
        {"tridas/converted/TucsonCompact-tucsoncompact.rwm.xml", "tucsoncompact/tucsoncompact.rwm"},
    };
    for (const auto& [copy, source] : copies) {
        SCOPED_TRACE(copy);
        const MeasurementFile x = read_as(sample(copy), FormatCode::automatic);
        const MeasurementFile s = read_as(sample(source), FormatCode::automatic);
        ASSERT_EQ(x.series.size(), 1u);
        ASSERT_EQ(s.series.size(), 1u);
        EXPECT_EQ(x.series[0].first_year, s.series[0].first_year);
        EXPECT_EQ(x.series[0].widths, s.series[0].widths);
    }
}

TEST(FormatSamples, CarryWhatTheFormatsSayOfSeriesAndMeasurer)
{
    const MeasurementFile set = read_as(sample("heidelberg/SET01.FH"), FormatCode::heidelberg);
    EXPECT_EQ(set.series[0].operator_name, "FR"); // PersId
    EXPECT_EQ(set.series[0].date, "19940526"); // CreationDate
    EXPECT_EQ(set.series[0].widths.size(), 103u) << "the zeros after Length are no rings";
    const MeasurementFile tridas = read_as(sample("tridas/Tridas2.xml"), FormatCode::tridas);
    EXPECT_EQ(tridas.series[0].operator_name, "Elsemiek Hanraets");
    EXPECT_EQ(tridas.series[0].date, "N/A") << "no measuringDate";
    const MeasurementFile zero = read_as(sample("tridas/ZeroRing.xml"), FormatCode::tridas);
    EXPECT_NE(std::find(zero.series[0].widths.begin(), zero.series[0].widths.end(), 0.0), zero.series[0].widths.end());
    const MeasurementFile besancon = read_as(sample("besancon/BesanconNew.txt"), FormatCode::besancon);
    const Series& b = besancon.series[0];
    EXPECT_EQ(b.widths[2], 0.0);
    EXPECT_DOUBLE_EQ(b.widths[3], 0.60);
    EXPECT_EQ(b.widths.back(), 0.0);
    const MeasurementFile csv = read_as(sample("csvmatrix/test.csv"), FormatCode::csv);
    EXPECT_EQ(csv.series[1].first_year, 501) << "empty cells stand outside a series";
    EXPECT_EQ(csv.series[1].last_year, 508);
}

// ---- Small fixtures written from each format's description ----

struct TextCase {
    const char* what;
    FormatCode format;
    std::string text;
    int first_year;
    std::vector<double> widths; // of the last series
};

TEST(FormatReaders, ReadTheLayoutsTheirDescriptionsGive)
{
    const TextCase cases[] = {
        {"Heidelberg Tree in 1/1000 mm",
         FormatCode::heidelberg,
         "HEADER:\nKeyCode=A1\nUnit=1/1000 mm\nDateBegin=1900\nLength=3\nDATA:Tree\n  1000   250     0\n",
         1900,
         {1.0, 0.25, 0.0}},
        {"Heidelberg in micrometres, the micro sign in Windows' Western code page",
         FormatCode::heidelberg,
         "HEADER:\r\nKeyCode=M\r\nUnit=\xB5m\r\nDateBegin=1900\r\nLength=2\r\nDATA:Tree\r\n  1000   250\r\n",
         1900,
         {1.0, 0.25}},
        {"Heidelberg 1/100mm without a blank",
         FormatCode::heidelberg,
         "HEADER:\nKeyCode=H\nUnit=1/100mm\nDateBegin=1900\nLength=2\nDATA:Tree\n  100   25\n",
         1900,
         {1.0, 0.25}},
        {"Heidelberg Quad: widths in the first of four columns",
         FormatCode::heidelberg,
         "HEADER:\nKeyCode=Q\nDataFormat=Chrono\nDateEnd=11\nLength=2\nDATA:Quad\n 120 3 2 1 80 3 1 2\n",
         10,
         {1.2, 0.8}},
        {"Heidelberg without dates counts from 1",
         FormatCode::heidelberg,
         "HEADER:\r\nKeyCode=U\r\nDATA:Single\r\n5 6\r\n",
         1,
         {0.05, 0.06}},
        {"TRiDaS BP years and 1/100 mm",
         FormatCode::tridas,
         "<tridas><project><measurementSeries><title>S</title><interpretation><firstYear suffix=\"BP\">50</firstYear>"
         "</interpretation><values><variable normalTridas=\"ring width\"/><unit normalTridas=\"1/100th millimetres\"/>"
         "<value value=\"12\"/><value value=\"0\"/></values></measurementSeries></project></tridas>",
         1900,
         {0.12, 0.0}},
        {"TRiDaS ring widths among earlywood widths",
         FormatCode::tridas,
         "<tridas:project xmlns:tridas=\"http://www.tridas.org/1.2.2\"><tridas:measurementSeries>"
         "<tridas:title>E</tridas:title><tridas:interpretation><tridas:firstYear suffix=\"BC\">1</tridas:firstYear>"
         "</tridas:interpretation>"
         "<tridas:values><tridas:variable normalTridas=\"earlywood width\"/><tridas:unit normalTridas=\"millimetres\"/>"
         "<tridas:value value=\"9\"/></tridas:values>"
         "<tridas:values><tridas:variable normalTridas=\"ring width\"/><tridas:unit normalTridas=\"micrometres\"/>"
         "<tridas:value value=\"1500\"/></tridas:values></tridas:measurementSeries></tridas:project>",
         0,
         {1.5}},
        {"Heidelberg Quadro, one number a line, flags and comments after the width",
         FormatCode::heidelberg,
         "HEADER:\nKeyCode=Q\nDateBegin=-3\nLength=2\nData:Quadro\n250;AB;Bad ring\n2\n1\n0\n313;;x\n2\n2\n0\n",
         -3,
         {2.5, 3.13}},
        {"TRiDaS as converters write it: capitals, relative years, a chronology alone",
         FormatCode::tridas,
         "<project><derivedSeries><title>M</title><interpretation><firstYear suffix=\"relative\">-178</firstYear>"
         "</interpretation><values><variable normalTridas=\"Ring width\"/><unit normalTridas=\"1/100th "
         "millimetres\"/><value value=\"46\" count=\"1\"/><value value=\"149\" count=\"2\"/></values>"
         "</derivedSeries></project>",
         -178,
         {0.46, 1.49}},
        {"TRiDaS unit given as the element's text",
         FormatCode::tridas,
         "<tridas><measurementSeries><title>T</title><values><variable normalTridas=\"ring width\"/>"
         "<unit> Micrometres </unit><value value=\"250\"/></values></measurementSeries></tridas>",
         1,
         {0.25}},
        {"TRiDaS with the only values of an unknown variable",
         FormatCode::tridas,
         "<tridas><measurementSeries><title>T</title><values><variable>Unknown</variable>"
         "<unit normalTridas=\"micrometres\"/><value value=\"250\"/></values></measurementSeries></tridas>",
         1,
         {0.25}},
        {"Besançon chronology with decade labels and signature marks",
         FormatCode::besancon,
         ". MEAN\nLON 11\nORI 1598\nValeurs\n {  1598}   197   249*\n {  1600}*  283/  264   237  /  218   "
         "218   208   248\n {  1607}   271 , ;\n",
         1598,
         {1.97, 2.49, 2.83, 2.64, 2.37, 2.18, 2.18, 2.08, 2.48, 2.71, 0.0}},
        {"compact with implied decimals",
         FormatCode::compact,
         "3=N 1700=I AB1 -1(2F4.1)~\n  12 3.5\n   7\n",
         1700,
         {0.12, 0.35, 0.07}},
        {"compact after another series",
         FormatCode::compact,
         "1=N -20=I X -2(10F5.0)~\n    1\n2=N 1=I Y -3(3F6.0)~\n  1500     0\n",
         1,
         {1.5, 0.0}},
        {"Besançon with three-letter keywords",
         FormatCode::besancon,
         "header text\n. SER1 more text\n ESP QUERC\n LON 4\n POS 3\n ORI 1432\nVALeur\n 213 , 184\n 202 ;\n",
         1432,
         {2.13, 0.0, 1.84, 2.02}},
        {"Besançon keywords with a colon against them",
         FormatCode::besancon,
         ". S1\nLON:3\nORI :1850\nVAL\n1 2 3 ;\n",
         1850,
         {0.01, 0.02, 0.03}},
        {"Besançon dated by its last year (TER) alone",
         FormatCode::besancon,
         ". S1\nTERme: 1911\nVAL\n1 2 3 ;\n",
         1909,
         {0.01, 0.02, 0.03}},
        {"Besançon: the last year (TER) dates a series whose POS is relative",
         FormatCode::besancon,
         ". S1\nLON 2\nPOS 1\nTER 1502\nVAL\n1 2 ;\n",
         1501,
         {0.01, 0.02}},
        {"Sheffield relative dates",
         FormatCode::sheffield,
         "Title\n3\nR\n1\nR\n0\nN\ncomment\n?\n?\nC\nW\n10\n10\nN\nN\n?\nSHORT\nM\nQUSP\n?\nD\n120\n5\n88\n",
         1,
         {1.2, 0.05, 0.88}},
        {"Sheffield before AD 1",
         FormatCode::sheffield,
         "Title\n2\nA\n9999\nR\n0\nN\nc\n?\n?\nC\nW\n1\n1\nN\nN\n?\nBC\nM\nQUSP\n?\nD\n1\n2\n",
         -1,
         {0.01, 0.02}},
        {"CSV as R's write.csv writes it",
         FormatCode::csv,
         "\"\",\"A\",\"B\"\n\"1801\",NA,0.5\n\"1802\",1.25,0.75\n",
         1801,
         {0.5, 0.75}},
        {"CSV from a spreadsheet with semicolons and decimal commas",
         FormatCode::csv,
         "Year;X1;X2\r\n2000;1,5;\r\n2001;2,25;3\r\n2002;;\r\n",
         2001,
         {3.0}},
        {"CSV with tabs", FormatCode::csv, "year\tT\n10\t0.1\n11\t0.2\n", 10, {0.1, 0.2}},
        {"CSV whose first line names the separator, as spreadsheets write it",
         FormatCode::csv,
         "sep=;\r\nJahr;A\r\n1850;1,8\r\n1851;0,92\r\n",
         1850,
         {1.8, 0.92}},
        {"CSV from R with row names before a year column",
         FormatCode::csv,
         "\"\",\"year\",\"A\"\n\"1\",1850,1.8\n\"2\",1851,0.92\n\"3\",1852,0.5\n",
         1850,
         {1.8, 0.92, 0.5}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(detect_format(c.text, "f", Input::original), c.format);
        const MeasurementFile m = read_as(c.text, c.format);
        const Series& s = m.series.back();
        EXPECT_EQ(s.first_year, c.first_year);
        ASSERT_EQ(s.widths.size(), c.widths.size());
        for (std::size_t k = 0; k < c.widths.size(); ++k)
            EXPECT_DOUBLE_EQ(s.widths[k], c.widths[k]) << k;
    }
}

std::string catras_bytes(const std::string& code, int length, int first_year, const std::vector<int>& widths,
                         std::size_t size = 0)
{
    std::string b(128, '\0');
    std::fill(b.begin(), b.begin() + 32, ' ');
    b.replace(32, code.size(), code);
    b.replace(40, 3, "CAT");
    auto put = [&](std::size_t at, int v) {
        b[at] = static_cast<char>(v & 0xFF);
        b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    put(44, length);
    put(54, first_year);
    for (const int w : widths) {
        b.push_back('\0'), b.push_back('\0');
        put(b.size() - 2, w);
    }
    if (size)
        b.resize(size, '\0');
    return b;
}

// A block of densities, or of earlywood or latewood widths, holds no ring widths: it is
// passed over with a note, whatever its unit, and its KeyCode may be the ring widths' too
// (as a measuring program keeps the three widths of one sample).
TEST(HeidelbergReader, PassesOverBlocksThatHoldNoRingWidths)
{
    const MeasurementFile m = read_as("HEADER:\nKeyCode=D1\nDataType=Max density\nUnit=kg/m3\nLength=2\nDATA:Tree\n"
                                      "612 700\nHEADER:\nKeyCode=W1\nDataType=Earlywood\nLength=2\nDATA:Tree\n7 14\n"
                                      "HEADER:\nKeyCode=W1\nDataType=Ringwidth\nLength=2\nDATA:Tree\n10 20\n"
                                      "HEADER:\nKeyCode=W1\nDataType=LatewoodWidth\nLength=2\nDATA:Tree\n3 6\n",
                                      FormatCode::heidelberg, "lab.fh");
    ASSERT_EQ(m.series.size(), 1u);
    EXPECT_EQ(m.series[0].id, "W1");
    EXPECT_EQ(m.series[0].widths, (std::vector<double>{0.1, 0.2}));
    EXPECT_EQ(m.notes, (std::vector<std::string>{
                           "Passed over the series D1 (line 1) of the original file \"lab.fh\": its DataType is Max "
                           "density, not ring widths.",
                           "Passed over the series W1 (line 8) of the original file \"lab.fh\": its DataType is "
                           "Earlywood, not ring widths.",
                           "Passed over the series W1 (line 20) of the original file \"lab.fh\": its DataType is "
                           "LatewoodWidth, not ring widths.",
                           "The series W1 of the original file \"lab.fh\" is not dated (no DateBegin or DateEnd): its "
                           "years are counted from 1."}));
    EXPECT_EQ(read_as(sample("heidelberg/commented.fh"), FormatCode::automatic).notes.size(), 6u);
}

// Without a Length the number of rings is the number of values, but for the zeros
// that fill the last line after its last width; a series dated by DateEnd alone ends
// in that year.
TEST(HeidelbergReader, WithoutALengthZerosThatFillTheLastLineAreNoRings)
{
    const struct {
        const char* keys;
        const char* values;
        int first_year;
        std::vector<double> widths;
        bool note;
    } cases[] = {
        {"DateBegin=1900", " 100 0 110 0 0\n", 1900, {1.0, 0.0, 1.1}, true}, // a zero inside stays
        {"DateEnd=1902", " 100 110 120\n", 1900, {1.0, 1.1, 1.2}, false},
        {"DateEnd=1919",
         " 100 110 120 130 140 150 160 170 180 190\n 200 210 220 0 0 0 0 0 0 0\n",
         1907,
         {1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0, 2.1, 2.2},
         true},
        {"DateBegin=1900", " 100 110\n 0 0\n", 1900, {1.0, 1.1, 0.0, 0.0}, false}, // no width on the line
        {"DateBegin=1900\nLength=3", " 100 110 0 0\n", 1900, {1.0, 1.1, 0.0}, false}, // Length decides
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " / " + c.values);
        const MeasurementFile m = read_as(std::string("HEADER:\nKeyCode=P\n") + c.keys + "\nDATA:Tree\n" + c.values,
                                          FormatCode::automatic, "lab.fh");
        ASSERT_EQ(m.series.size(), 1u);
        EXPECT_EQ(m.series[0].first_year, c.first_year);
        ASSERT_EQ(m.series[0].widths.size(), c.widths.size());
        for (std::size_t k = 0; k < c.widths.size(); ++k)
            EXPECT_NEAR(m.series[0].widths[k], c.widths[k], 1e-12) << k;
        EXPECT_EQ(m.notes.size(), c.note ? 1u : 0u);
    }
    EXPECT_EQ(
        read_as("HEADER:\nKeyCode=P\nDateBegin=1900\nDATA:Tree\n 5 6 0 0\n", FormatCode::heidelberg, "lab.fh").notes,
        std::vector<std::string>{"Passed over the 2 zeros after the last width of the series P (line 5) of the "
                                 "original file \"lab.fh\": its header gives no Length, and zeros that fill "
                                 "a line are no rings."});
}

// The identifier is all that stands between the counts and the layout.
TEST(CompactReader, AnIdentifierMayHoldBlanks)
{
    const MeasurementFile m = read_as("      2=N    1855=I OAK 12          -2(26F3.0)~\n100101\n"
                                      "      2=N    1855=I OAK 13          -2(26F3.0)~\n102103\n",
                                      FormatCode::automatic);
    ASSERT_EQ(m.series.size(), 2u);
    EXPECT_EQ(m.series[0].id, "OAK 12");
    EXPECT_EQ(m.series[1].id, "OAK 13");
    EXPECT_EQ(m.series[1].widths, (std::vector<double>{1.02, 1.03}));
}

TEST(CatrasReader, PassesOverPaddingBeforeTheRingsWhenTheEndMarkerConfirmsIt)
{
    const MeasurementFile m = read_as(catras_bytes("A", 2, 1900, {-1, -1, 5, 7, 999, 3}), FormatCode::catras);
    EXPECT_EQ(m.series[0].first_year, 1900);
    EXPECT_EQ(m.series[0].widths, (std::vector<double>{0.05, 0.07}));
}

struct RefusalCase {
    const char* what;
    FormatCode format;
    std::string text;
    const char* expected; // a part of the refusal
};

TEST(FormatReaders, RefuseWhatTheyCannotReadNamingThePlaceAndReason)
{
    const RefusalCase cases[] = {
        {"Heidelberg fewer values than Length", FormatCode::heidelberg,
         "HEADER:\nKeyCode=A\nLength=3\nDATA:Tree\n1 2\n",
         "bad.x, line 1: the series A has 2 widths, but its Length is 3."},
        {"Heidelberg more values than Length", FormatCode::heidelberg, "HEADER:\nKeyCode=A\nLength=1\nDATA:Tree\n1 2\n",
         "bad.x, line 5: the series A has more values than its Length of 1."},
        {"Heidelberg dates against Length", FormatCode::heidelberg,
         "HEADER:\nKeyCode=A\nDateBegin=1\nDateEnd=5\nLength=3\nDATA:Tree\n1 2 3\n", "which disagree"},
        {"Heidelberg DateEnd before DateBegin", FormatCode::heidelberg,
         "HEADER:\nKeyCode=A\nDateBegin=987\nDateEnd=11\nDATA:Tree\n1\n",
         "bad.x, line 1: the series has -975 rings by its Length or its dates."},
        {"Heidelberg unknown unit, named at its key", FormatCode::heidelberg,
         "HEADER:\nKeyCode=A\nUnit=inch\nDATA:Tree\n1\n", "bad.x, line 3: the unit \"inch\""},
        {"Heidelberg key that is no whole number, named at its key", FormatCode::heidelberg,
         "HEADER:\nKeyCode=A\nUnit=1/100 mm\nDateBegin=18x0\nDATA:Tree\n1\n",
         "bad.x, line 4: the key datebegin of the header holds \"18x0\", not a whole number."},
        {"Heidelberg text among values", FormatCode::heidelberg, "HEADER:\nKeyCode=A\nDATA:Tree\n1 x 3\n",
         "bad.x, line 4: \"x\" stands where a value"},
        {"Heidelberg negative width", FormatCode::heidelberg, "HEADER:\nKeyCode=A\nDateBegin=5\nDATA:Tree\n1 -1\n",
         "bad.x, line 5: the width of 6 is -1"},
        {"Heidelberg two series of one KeyCode", FormatCode::heidelberg,
         "HEADER:\nKeyCode=A\nDATA:Tree\n1\nHEADER:\nKeyCode=A\nDATA:Tree\n2\n", "holds two series \"A\""},
        {"TRiDaS broken XML", FormatCode::tridas, "<tridas>\n<project>\n<measurementSeries>\n</tridas>",
         "bad.x, line 4: the XML cannot be read"},
        {"TRiDaS without ring widths", FormatCode::tridas, "<tridas><project/></tridas>", "holds no measurementSeries"},
        {"TRiDaS unknown suffix", FormatCode::tridas,
         "<tridas><measurementSeries><title>S</title><interpretation><firstYear suffix=\"XY\">5</firstYear>"
         "</interpretation><values><variable normalTridas=\"ring width\"/><unit normalTridas=\"micrometres\"/>"
         "<value value=\"1\"/></values></measurementSeries></tridas>",
         "suffix \"XY\""},
        {"TRiDaS entities declared in the file are not expanded", FormatCode::tridas,
         "<?xml version=\"1.0\"?>\n<!DOCTYPE t [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n"
         "<tridas><measurementSeries><title>&b;</title><values><variable normalTridas=\"ring width\"/>"
         "<unit normalTridas=\"micrometres\"/><value value=\"&b;\"/></values></measurementSeries></tridas>",
         "stands where the width of 1 must stand"},
        {"compact short of values", FormatCode::compact, "3=N 1700=I AB1 -2(2F4.0)~\n  12  35\n",
         "ends inside the series AB1"},
        {"compact bad layout", FormatCode::compact, "3=N 1700=I AB1 -2(2G4.0)~\n", "is no value layout"},
        {"compact empty field", FormatCode::compact, "2=N 1700=I AB1 -2(2F4.0)~\n  12\n", "line 2: the field for 1701"},
        {"compact value past the count", FormatCode::compact, "2=N 1700=I AB1 -2(4F4.0)~\n  12  35  40\n",
         "bad.x, line 2: \"40\" stands after the last of the 2 values of the series AB1 (N=2)."},
        {"compact value past the line's fields", FormatCode::compact, "4=N 1700=I AB1 -2(2F4.0)~\n  12  35  40\n",
         "bad.x, line 2: \"40\" stands after the 2 fields of 4 columns a line"},
        {"CATRAS shorter than its header", FormatCode::catras, catras_bytes("A", 3, 1900, {}, 100),
         "bad.x, byte 100: the file ends inside the 128-byte header"},
        {"CATRAS header longer than its data", FormatCode::catras, catras_bytes("A", 90, 1900, {1, 2, 3}),
         "the header gives the series 90 rings"},
        {"CATRAS end marker among the rings", FormatCode::catras, catras_bytes("A", 3, 1900, {1, 999, 3}),
         "bad.x, byte 130: the end marker 999 stands at ring 2 of the 3"},
        {"CATRAS negative width", FormatCode::catras, catras_bytes("A", 2, 1900, {5, -2}),
         "byte 130: the width of 1901 is -2"},
        {"CATRAS -1 before the rings, no end marker to confirm it as padding", FormatCode::catras,
         catras_bytes("A", 2, 1900, {-1, 5, 7}), "byte 128: the width of 1900 is -1"},
        {"Besançon count against LON", FormatCode::besancon, ". S\nLON 3\nVAL\n1 2 ;\n",
         "has 2 widths, but its length (LON) is 3"},
        {"Besançon last year (TER) against the first and the count", FormatCode::besancon,
         ". S\nORI 1900\nTER 1950\nVAL\n1 2 ;\n",
         "bad.x, line 5: the series S ends in 1901 by its first year and its 2 widths, but its last year (TER) is "
         "1950."},
        {"Besançon year that is no whole number", FormatCode::besancon, ". S\nORI 1850.5\nVAL\n1 ;\n",
         "bad.x, line 2: \"1850.5\" stands where the whole number of the keyword \"ori\" must stand."},
        {"Besançon without the end", FormatCode::besancon, ". S\nVAL\n1 2\n", "does not end with \";\""},
        {"Besançon text among widths", FormatCode::besancon, ". S\nVAL\n1 x ;\n",
         "bad.x, line 3: \"x\" stands where the width"},
        {"Besançon decade label against the count", FormatCode::besancon,
         ". S\nORI 1600\nVAL\n{1600} 1 2\n{1603} 3 ;\n",
         "bad.x, line 5: the year label \"{1603}\" stands where the width of 1602 is due."},
        {"Besançon mark inside a value", FormatCode::besancon, ". S\nVAL\n1 12/5 ;\n",
         "bad.x, line 3: \"12/5\" stands where the width of 2 must stand."},
        {"TRiDaS unitless widths", FormatCode::tridas,
         "<tridas><measurementSeries><title>S</title><values><variable normalTridas=\"ring width\"/><unitless/>"
         "<value value=\"1\"/></values></measurementSeries></tridas>",
         "the ring widths are marked unitless"},
        {"TRiDaS two series of one title in one radius", FormatCode::tridas,
         "<tridas><radius><title>R</title><measurementSeries><title>A</title><values><variable normalTridas=\"ring "
         "width\"/><unit normalTridas=\"micrometres\"/><value value=\"1\"/></values></measurementSeries>"
         "<measurementSeries><title>A</title><values><variable normalTridas=\"ring width\"/><unit "
         "normalTridas=\"micrometres\"/><value value=\"1\"/></values></measurementSeries></radius></tridas>",
         "holds two series \"A\""},
        {"Sheffield short header", FormatCode::sheffield, "T\n2\nA\n10001\n", "inside the 22 header lines"},
        {"Sheffield second series", FormatCode::sheffield,
         "T\n1\nA\n10001\nR\n0\nN\nc\n?\n?\nC\nW\n1\n1\nN\nN\n?\nS\nM\nQ\n?\nD\n5\n7\n", "line 24: \"7\" follows"},
        {"Heidelberg blocks of earlywood and latewood widths alone", FormatCode::heidelberg,
         "HEADER:\nKeyCode=A\nDataType=Earlywood\nDATA:Tree\n1 2\nHEADER:\nKeyCode=A\nDataType=Latewood\nDATA:Tree\n"
         "1 2\n",
         "holds no ring widths: each of its 2 blocks is of another kind (DataType Earlywood, Latewood), and is passed "
         "over."},
        {"Heidelberg year out of range", FormatCode::heidelberg,
         "HEADER:\nKeyCode=A\nDateBegin=12000\nDATA:Tree\n1 2\n",
         "bad.x, line 3: the year 12000 lies outside the years -9999 to 9999 that a series can hold."},
        {"CSV year out of range", FormatCode::csv, "Year,A\n9999,1\n10000,2\n",
         "bad.x, line 3: the year 10000 lies outside the years"},
        {"CATRAS year out of range", FormatCode::catras, catras_bytes("A", 2, 9999, {5, 7}),
         "bad.x, byte 54: the year 10000 lies outside the years"},
        {"Sheffield latewood widths", FormatCode::sheffield,
         "T\n1\nA\n10001\nR\n0\nN\nc\n?\n?\nC\nW\n1\n1\nN\nN\n?\nS\nM\nQ\n?\nL\n5\n",
         "bad.x, line 22: the file holds values of the kind \"L\""},
        {"Sheffield fewer widths", FormatCode::sheffield,
         "T\n3\nA\n10001\nR\n0\nN\nc\n?\n?\nC\nW\n1\n1\nN\nN\n?\nS\nM\nQ\n?\nD\n5\n", "ends after 1 of the 3 widths"},
        {"a chronology of the decadal family", FormatCode::decadal,
         "BOST02 1 Site\nBOST0214549990  09990  0 267  1 174  1\nBOST021460 262  1 200  1  70  1 132  1\n"
         "BOST021470 227  1 254  1 186  1 190  1\n",
         "The file looks like a chronology (an index and a sample count for each year), which holds no ring widths."},
        {"CSV column of years among the series", FormatCode::csv, "Year,A,year\n1900,1,1900\n",
         "bad.x, line 1: column 3 is named \"year\", but a table's years stand in its first column"},
        {"CSV decimal comma in a comma file", FormatCode::csv, "Year,A\n1900,\"1,5\"\n",
         "bad.x, line 2: \"1,5\" in column 2 has a decimal comma"},
        {"CSV decimal commas split the cells", FormatCode::csv, "Year,A\n1900,1,5\n", "(widths with a decimal comma"},
        {"CSV gap in the years", FormatCode::csv, "Year,A\n1900,1\n1902,1\n", "the row is for 1902 but 1901 is due"},
        {"CSV a million columns", FormatCode::csv, "Year" + std::string(1000000, ',') + "\n1,2\n",
         "more than 10000 columns"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string r = refusal(c.text, c.format);
        EXPECT_NE(r.find(c.expected), std::string::npos) << r;
        EXPECT_NE(r.find("bad.x"), std::string::npos) << "names the file: " << r;
    }
    // A CATRAS file cut short is told as one all the same: read as automatic, it gives
    // the reader's refusal with the byte, not another format's.
    for (const std::string& cut : {catras_bytes("A", 3, 1900, {}, 100), catras_bytes("A", 90, 1900, {1, 2, 3})})
        EXPECT_EQ(refusal(cut, FormatCode::automatic), refusal(cut, FormatCode::catras));
}

// ---- Detection ----

TEST(FormatDetection, TakesNoFileOfOneFormatForAnother)
{
    // The files of the three older formats keep their reading: what the DECADAL and FormatCode::trims
    // rules see, or DECADAL 0.01 mm when they see nothing.
    for (const auto& entry : fs::directory_iterator(test::fixture(""))) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = test::read_bytes(entry.path());
        const std::optional<FormatCode> guessed = guess_format(text.substr(0, text.find('\x1A')));
        EXPECT_EQ(detect_format(text, "f", Input::original), guessed.value_or(FormatCode::decadal));
    }
}

// Each byte as one UTF-16 code unit (the samples' identifiers, years and widths are ASCII).
std::string utf16_of_bytes(const std::string& bytes, bool little, bool mark = true)
{
    std::string out = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (const char c : bytes) {
        const char units[2] = {c, '\0'};
        out += little ? std::string(units, 2) : std::string({'\0', c});
    }
    return out;
}

// A UTF-8 byte-order mark, as editors on Windows write it, is no part of the first line:
// a Besançon file's first series, a Sheffield title, a CSV whose mark stands alone.
TEST(FormatDetection, AUtf8ByteOrderMarkIsNoPartOfTheFirstLine)
{
    for (const char* file : {"tridas/Tridas2.xml", "heidelberg/UAKK0530.fh", "csvmatrix/test.csv",
                             "besancon/ancient-chronology-ex2.txt", "sheffield/yhg50683.d"}) {
        const MeasurementFile plain = read_as(sample(file), FormatCode::automatic);
        // Alone on a line of its own too, but in Sheffield, whose fields are counted by line.
        const bool by_line = std::string(file).starts_with("sheffield");
        for (const std::string mark : {"\xEF\xBB\xBF", "\xEF\xBB\xBF\n"}) {
            if (by_line && mark.size() > 3)
                continue;
            SCOPED_TRACE(std::string(file) + (mark.size() > 3 ? " with a line of its own" : ""));
            const MeasurementFile marked = read_as(mark + sample(file), FormatCode::automatic);
            EXPECT_EQ(marked.format, plain.format);
            ASSERT_EQ(marked.series.size(), plain.series.size());
            for (std::size_t k = 0; k < plain.series.size(); ++k) {
                EXPECT_EQ(marked.series[k].id, plain.series[k].id);
                EXPECT_EQ(marked.series[k].widths, plain.series[k].widths);
            }
        }
    }
}

// Files saved by Windows editors and joined into one carry a mark at the start of each:
// it is no part of the second file's first line either.
TEST(FormatDetection, AByteOrderMarkWhereJoinedFilesMeetIsNoPartOfALine)
{
    const std::string mark = "\xEF\xBB\xBF";
    const struct {
        FormatCode format;
        std::string first, second;
    } cases[] = {
        {FormatCode::decadal, "A       1900   50   60  999\r\n", "B       1900   70   80  999\r\n"},
        {FormatCode::besancon, ". A\nLON 2\nORI 1900\nVAL\n50 60 ;\n", ". B\nLON 2\nORI 1900\nVAL\n70 80 ;\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(format_letter(c.format));
        const MeasurementFile m = read_as(mark + c.first + mark + c.second, FormatCode::automatic);
        EXPECT_EQ(m.format, c.format);
        ASSERT_EQ(m.series.size(), 2u);
        EXPECT_EQ(m.series[0].id, "A");
        EXPECT_EQ(m.series[1].id, "B");
        EXPECT_EQ(m.series[1].widths, (std::vector<double>{0.7, 0.8}));
    }
}

// What a table looks like in its first lines alone is not enough: a TRIMS file whose
// operator and date hold commas, with a year as the date's first cell, is TRIMS.
TEST(FormatDetection, ATrimsFileWithCommasInItsHeadIsNoTable)
{
    for (const char* head : {"Smith, J\n1991, May 10\n", "JS; AB\n12;3;2004\n"}) {
        SCOPED_TRACE(head);
        EXPECT_EQ(detect_format(std::string(head) + "1850\n123\n145\n999\n", "f", Input::original), FormatCode::trims);
    }
    EXPECT_EQ(detect_format("\"\",\"A\"\n\" 1901\",\"1.2\"\n\" 1902\",\"1.3\"\n", "f", Input::original),
              FormatCode::csv);
}

TEST(FormatDetection, ATextSavedAsUtf16ReadsAsItsUtf8)
{
    for (const char* file : {"tridas/Tridas2.xml", "heidelberg/UAKK0530.fh", "csvmatrix/test.csv",
                             "besancon/ancient-chronology-ex2.txt", "sheffield/yhg50683.d"}) {
        const MeasurementFile utf8 = read_as(sample(file), FormatCode::automatic);
        for (const bool little : {true, false}) {
            SCOPED_TRACE(std::string(file) + (little ? " LE" : " BE"));
            const MeasurementFile utf16 = read_as(utf16_of_bytes(sample(file), little), FormatCode::automatic);
            EXPECT_EQ(utf16.format, utf8.format);
            ASSERT_EQ(utf16.series.size(), utf8.series.size());
            for (std::size_t k = 0; k < utf8.series.size(); ++k) {
                EXPECT_EQ(utf16.series[k].id, utf8.series[k].id);
                EXPECT_EQ(utf16.series[k].first_year, utf8.series[k].first_year);
                EXPECT_EQ(utf16.series[k].widths, utf8.series[k].widths);
            }
        }
    }
    // A character beyond the first 65536 (a surrogate pair) reads as itself; a lone
    // surrogate as U+FFFD.
    std::string csv = "\xFF\xFE";
    for (const char16_t unit : std::u16string(u"Year,A\U0001F600,\xD83D"
                                              u"B\n1,1,2\n")) {
        csv += static_cast<char>(unit & 0xFF);
        csv += static_cast<char>(unit >> 8);
    }
    const MeasurementFile m = read_as(csv, FormatCode::automatic);
    ASSERT_EQ(m.series.size(), 2u);
    EXPECT_EQ(m.series[0].id, "A\xF0\x9F\x98\x80");
    EXPECT_EQ(m.series[1].id, "\xEF\xBF\xBD"
                              "B");
    // Without its byte-order mark, UTF-16 text is no CATRAS file, though it holds NUL bytes.
    EXPECT_NE(detect_format(utf16_of_bytes(sample("tridas/Tridas2.xml"), true, false), "f", Input::original),
              FormatCode::catras);
}

// Lab programs on Windows write names in Windows-1252. What a file says of its series
// reads as UTF-8, so a name pairs with the same name written as UTF-8 and every
// output (the window, JSON, a TRiDaS file) holds well-formed text.
TEST(FormatText, NamesThatAreNoUtf8ReadAsWindows1252)
{
    const struct {
        const char* bytes;
        const char* utf8;
    } cases[] = {
        {"Oak 7", "Oak 7"},
        {"M\xC3\xBCller", "M\xC3\xBCller"}, // UTF-8 already
        {"M\xFCller", "M\xC3\xBCller"}, // Latin-1
        {"\x80 5", "\xE2\x82\xAC 5"}, // the euro sign of Windows-1252
        {"a\x81", "a\xEF\xBF\xBD"}, // a byte Windows-1252 leaves out
        {"\xC0\x80", "\xC3\x80\xE2\x82\xAC"}, // an overlong form is no UTF-8
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}, // nor a surrogate
        {"\xE2\x82", "\xC3\xA2\xE2\x80\x9A"}, // nor a sequence cut short
    };
    for (const auto& c : cases)
        EXPECT_EQ(formats::utf8_text(c.bytes), c.utf8) << c.bytes;

    const std::string latin1 = "HEADER:\r\nKeyCode=M\xFCller1\r\nDateBegin=1900\r\nLength=10\r\nUnit=1/100 mm\r\n"
                               "PersId=J\xF6rg\r\nDATA:Tree\r\n 100 110 120 130 140 150 160 170 180 190\r\n";
    const MeasurementFile h = read_as(latin1, FormatCode::automatic);
    ASSERT_EQ(h.series.size(), 1u);
    EXPECT_EQ(h.series[0].id, "M\xC3\xBCller1");
    EXPECT_EQ(h.series[0].operator_name, "J\xC3\xB6rg");
    const std::string xml = write_file_as(h.series, FormatCode::tridas);
    EXPECT_TRUE(formats::is_utf8(xml));
    const MeasurementFile r = read_as(xml, FormatCode::automatic);
    EXPECT_EQ(r.series[0].id, h.series[0].id);
    const Batch b = compare_files(h, r);
    ASSERT_EQ(b.pairs.size(), 1u);
    EXPECT_EQ(b.pairs[0].kind, PairOutcome::Kind::compared);

    // A series written from a DECADAL or TRIMS file, whose texts are kept as they stand,
    // still makes a well-formed TRiDaS file.
    Series raw = h.series[0];
    raw.id = "M\xFCller1";
    raw.operator_name = "J\xF6rg";
    EXPECT_TRUE(formats::is_utf8(write_file_as({raw}, FormatCode::tridas)));
}

// A file read in a format it is plainly not in is refused with the format to choose,
// not with what that format's reader stumbled on.
TEST(FormatDetection, AFileChosenInTheWrongFormatNamesTheOneItIsIn)
{
    const struct {
        const char* file;
        FormatCode chosen;
        const char* shown;
    } cases[] = {
        {"tridas/Tridas2.xml", FormatCode::decadal, "TRiDaS, not DECADAL 0.01 mm: choose R."},
        {"csvmatrix/test.csv", FormatCode::decadal_thou, "CSV, not DECADAL 0.001 mm: choose V."},
        {"catras/UAKK0530.CAT", FormatCode::decadal, "CATRAS, not DECADAL 0.01 mm: choose K."},
        {"heidelberg/SET01.FH", FormatCode::decadal, "Heidelberg, not DECADAL 0.01 mm: choose H."},
        {"heidelberg/SET01.FH", FormatCode::tridas, "Heidelberg, not TRiDaS: choose H."},
        {"sheffield/yhg50683.d", FormatCode::csv, "Sheffield, not CSV: choose S."},
        {"tucsoncompact/tucsoncompact.rwm", FormatCode::heidelberg, "Tucson compact, not Heidelberg: choose C."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(refusal(sample(c.file), c.chosen, "lab.x"),
                  std::string("The original file \"lab.x\" looks like ") + c.shown);
    }
}

TEST(FormatDetection, RefusesATextTwoFormatsAreSureOfAndListsThem)
{
    // A Sheffield header whose first lines also make a CSV table's header and rows.
    std::string text = "T\tA\n3\t\nA\t\n10001\n";
    for (int k = 5; k <= 22; ++k)
        text += "x\n";
    text += "5\n";
    try {
        detect_format(text, "two.txt", Input::verification);
        FAIL() << "taken";
    } catch (const Refusal& r) {
        EXPECT_EQ(std::string(r.what()), "The verification file \"two.txt\" could be read as Sheffield (S) or CSV (V): "
                                         "its content does not tell which; choose its format.");
    }
}

TEST(FormatDetection, NamesAndCodesOfEitherCase)
{
    const std::pair<const char*, FormatCode> cases[] = {
        {"auto", FormatCode::automatic},
        {"A", FormatCode::automatic},
        {"trims", FormatCode::trims},
        {"d", FormatCode::decadal},
        {"Decadal", FormatCode::decadal},
        {"x", FormatCode::decadal_thou},
        {"DECADAL-THOU", FormatCode::decadal_thou},
        {"heidelberg", FormatCode::heidelberg},
        {"TRiDaS", FormatCode::tridas},
        {"compact", FormatCode::compact},
        {"catras", FormatCode::catras},
        {"Besancon", FormatCode::besancon},
        {"sheffield", FormatCode::sheffield},
        {"CSV", FormatCode::csv},
        {"v", FormatCode::csv},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(format_code_of(name), code) << name;
    for (const char* wrong : {"", "Q", "decadal2", "xml"})
        EXPECT_FALSE(format_code_of(wrong)) << wrong;
}

// The settings file and the plan file store a format by its exact letter: every
// format's and 'A' read back to their codes; no other character, lower case included.
TEST(FormatDetection, StoredLettersReadBackExactly)
{
    for (const Format& f : all_formats())
        EXPECT_EQ(format_code_of_letter(format_letter(f.code)), f.code) << f.name;
    EXPECT_EQ(format_code_of_letter('A'), FormatCode::automatic);
    for (const char wrong : {'\0', ' ', 'Q', 'd', 'x', 'a', '1'})
        EXPECT_FALSE(format_code_of_letter(wrong)) << int(wrong);
}

// ---- Writers and comparisons across formats ----

// Three series in 0.01 mm, one before AD 1, one with a zero width.
std::vector<Series> three_series()
{
    std::vector<Series> out;
    for (const auto& [id, first, n] :
         {std::tuple{"AB01", 1890, 40}, std::tuple{"AB02", -12, 25}, std::tuple{"CD03", 1905, 31}}) {
        std::vector<double> w;
        for (int k = 0; k < n; ++k)
            w.push_back(k == 7 ? 0.0 : (20 + (k * 37 + first * 11 + 330000) % 300) / 100.0);
        out.push_back(test::series(first, w, id));
    }
    return out;
}

TEST(FormatWriters, WhatIsWrittenReadsBackToTheSameSeries)
{
    std::vector<std::vector<Series>> sources = {three_series()};
    for (const char* file : {"heidelberg/SET01.FH", "tridas/ZeroRing.xml", "csvmatrix/test.csv",
                             "besancon/BesanconNew.txt", "tucsoncompact/tucsoncompact.rwm"})
        sources.push_back(read_as(sample(file), FormatCode::automatic).series);
    for (const FormatCode format : {FormatCode::heidelberg, FormatCode::tridas, FormatCode::csv}) {
        for (const std::vector<Series>& series : sources) {
            SCOPED_TRACE(std::string(1, format_letter(format)) + " " + series.front().id);
            const std::string text = write_file_as(series, format);
            const MeasurementFile back = read_as(text, FormatCode::automatic);
            EXPECT_EQ(back.format, format);
            ASSERT_EQ(back.series.size(), series.size());
            for (std::size_t k = 0; k < series.size(); ++k) {
                EXPECT_EQ(back.series[k].id, series[k].id);
                EXPECT_EQ(back.series[k].first_year, series[k].first_year);
                EXPECT_EQ(back.series[k].widths, series[k].widths);
            }
        }
    }
    EXPECT_THROW(write_file_as(three_series(), FormatCode::catras), Refusal) << "no CATRAS writer";
}

TEST(FormatWriters, WhoMeasuredAndWhenReadBackAsWritten)
{
    // TRiDaS holds a calendar date (YYYY-MM-DD) as the measuring date and keeps a date
    // written otherwise whole in a generic field.
    for (const char* date : {"19940526", "2026-11-03", "12/3/2021"}) {
        std::vector<Series> series = three_series();
        series[0].operator_name = "E. Marsh";
        series[0].date = date;
        series[1].operator_name = "Jane\nDoe"; // as a TRiDaS analyst may be written
        for (const FormatCode format : {FormatCode::heidelberg, FormatCode::tridas}) {
            SCOPED_TRACE(std::string(1, format_letter(format)) + " " + date);
            const MeasurementFile back = read_as(write_file_as(series, format), FormatCode::automatic);
            EXPECT_EQ(back.series[0].operator_name, "E. Marsh");
            EXPECT_EQ(back.series[0].date, date);
            EXPECT_EQ(back.series[1].operator_name, "Jane Doe");
        }
    }
}

// Short decimals such as 1.25 are read by a quicker road than the full number grammar;
// both must give the same double, bit for bit, or refuse alike.
TEST(ReaderNumbers, ShortDecimalsReadAsTheNumberGrammarReadsThem)
{
    auto same = [](const std::string& token) {
        const NumberRead<double> general = parse_value_in_full(token);
        const NumberRead<double> quick = parse_value(token);
        ASSERT_EQ(quick.ok, general.ok) << '"' << token << '"';
        if (quick.ok) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(quick.value), std::bit_cast<std::uint64_t>(general.value))
                << '"' << token << '"';
        }
    };
    const char* const edges[] = {".5",
                                 "-.5",
                                 "5.",
                                 "-0",
                                 "+0.0",
                                 "0.1",
                                 "0.3",
                                 "9.995",
                                 "00999",
                                 "-9999",
                                 "123456789012345",
                                 "1234567890123456",
                                 "0.000000000000001",
                                 "1.0000000000000001",
                                 "99999999999999.9",
                                 "1e2",
                                 ".",
                                 "-",
                                 "1.2.3",
                                 "",
                                 "nan"};
    for (const char* token : edges)
        same(token);
    // Every token of up to five characters made of digits, signs and points.
    const std::string alphabet = "0159.-+";
    std::string token;
    auto all = [&](auto& self, std::size_t length) -> void {
        same(token);
        if (length == 5)
            return;
        for (const char c : alphabet) {
            token.push_back(c);
            self(self, length + 1);
            token.pop_back();
        }
    };
    all(all, 0);
}

// A remark read from one file goes into the next: its line breaks must not start keys
// of their own in a Heidelberg header, where "Length=3" on a line would be read.
TEST(FormatWriters, ARemarkWithLineBreaksStaysOneRemarkAndAnIdentifierWithOneIsRefused)
{
    const std::string tridas = write_file_as({test::series(1900, {0.5, 0.6, 0.7, 0.8}, "A")}, FormatCode::tridas);
    const std::string marked = "<comments>dry\nLength=2\r\nUnit=mm</comments>";
    std::string text = tridas;
    text.insert(text.find("<interpretation>"), marked);
    const Series s = read_as(text, FormatCode::tridas).series.front();
    EXPECT_EQ(s.comment, "dry\nLength=2\nUnit=mm"); // XML reads a line break as \n
    const Series back = read_as(write_file_as({s}, FormatCode::heidelberg), FormatCode::heidelberg).series.front();
    EXPECT_EQ(back.comment, "dry Length=2 Unit=mm");
    EXPECT_EQ(back.widths, s.widths);
    Series broken = s;
    for (const char* id : {"A\nLength=2", "P853\x1A"
                                          "41"}) { // a Ctrl-Z ends a text file
        broken.id = id;
        for (const FormatCode format : {FormatCode::heidelberg, FormatCode::tridas, FormatCode::csv})
            EXPECT_THROW(write_file_as({broken}, format), Refusal) << format_letter(format);
    }
    // A title an editor wrapped is one name: the line break and indentation are one
    // blank, and it converts to every format. Blanks alone stay as written.
    for (const auto& [title, id] :
         {std::pair{"Oak 12\n        north", "Oak 12 north"}, {"Oak\t12", "Oak 12"}, {"Oak  12", "Oak  12"}}) {
        std::string wrapped = tridas;
        wrapped.replace(wrapped.rfind("<title>A</title>"), 16, std::string("<title>") + title + "</title>");
        const Series named = read_as(wrapped, FormatCode::tridas).series.front();
        EXPECT_EQ(named.id, id);
        for (const FormatCode format : {FormatCode::heidelberg, FormatCode::tridas, FormatCode::csv})
            EXPECT_EQ(read_as(write_file_as({named}, format), format).series.front().id, id);
    }
}

// A CSV cell without a width between two widths of a series is a missing width; before
// the first and after the last, it stands outside the series. The writer writes a
// missing width back as an empty cell.
TEST(CsvReader, ReadsEmptyCellsInsideASeriesAsMissingWidths)
{
    struct HoleCase {
        const char* what;
        std::string text;
        int first_year;
        std::vector<double> widths; // NaN where a width is missing
    };
    const double nan = kMissing;
    const std::vector<HoleCase> cases = {
        {"one empty cell", "Year,A\n1900,1\n1901,\n1902,2\n", 1900, {1, nan, 2}},
        {"R's NA and a spreadsheet's blanks around a run of holes",
         "Year;A;B\r\n1899;;7\r\n1900;1,5;NA\r\n1901; ;NA\r\n1902;;8\r\n1903;2;\r\n1904;;\r\n",
         1900,
         {1.5, nan, nan, 2}},
    };
    for (const HoleCase& c : cases) {
        SCOPED_TRACE(c.what);
        const MeasurementFile m = read_as(c.text, FormatCode::csv);
        const Series& s = m.series.front();
        EXPECT_EQ(s.first_year, c.first_year);
        EXPECT_EQ(s.last_year, c.first_year + static_cast<int>(c.widths.size()) - 1);
        ASSERT_EQ(s.widths.size(), c.widths.size());
        for (std::size_t k = 0; k < c.widths.size(); ++k)
            if (std::isnan(c.widths[k]))
                EXPECT_TRUE(std::isnan(s.widths[k])) << k;
            else
                EXPECT_DOUBLE_EQ(s.widths[k], c.widths[k]) << k;
        const MeasurementFile back = read_as(write_file_as(m.series, FormatCode::csv), FormatCode::csv);
        ASSERT_EQ(back.series.front().widths.size(), s.widths.size()) << "written back with its holes";
        EXPECT_TRUE(std::isnan(back.series.front().widths[1]));
    }
    const std::vector<Series> ends_missing = {test::series(1900, {0.5, kMissing}, "E")};
    EXPECT_THROW(write_file_as(ends_missing, FormatCode::csv), Refusal) << "an empty last cell would read back outside";
}

TEST(FormatReaders, PassOverASeriesWithoutAWidthAndSaySo)
{
    // A series registered but not measured yet (B) leaves the others to be compared.
    const std::pair<FormatCode, std::string> cases[] = {
        {FormatCode::heidelberg, "HEADER:\nKeyCode=A\nLength=2\nDATA:Tree\n1 2\nHEADER:\nKeyCode=B\nDATA:Tree\n"},
        {FormatCode::tridas,
         "<tridas><measurementSeries><title>A</title><values><variable normalTridas=\"ring width\"/><unit "
         "normalTridas=\"micrometres\"/><value value=\"1\"/></values></measurementSeries><measurementSeries>"
         "<title>B</title><values><variable normalTridas=\"ring width\"/><unit normalTridas=\"micrometres\"/>"
         "</values></measurementSeries></tridas>"},
        {FormatCode::besancon, ". A\nVAL\n1 2 ;\n. B\nVAL\n;\n"},
        {FormatCode::csv, "Year,A,B\n1900,1.5,\n1901,2,\n"},
    };
    for (const auto& [format, text] : cases) {
        SCOPED_TRACE(format_label(format));
        const MeasurementFile m = read_as(text, format, "lab.x");
        ASSERT_EQ(m.series.size(), 1u);
        EXPECT_EQ(m.series[0].id, "A");
        ASSERT_FALSE(m.notes.empty());
        EXPECT_EQ(m.notes[0], "Passed over the series B of the original file \"lab.x\": it holds no width.");
    }
    EXPECT_NE(refusal("HEADER:\nKeyCode=B\nDATA:Tree\n", FormatCode::heidelberg).find("holds no series"),
              std::string::npos)
        << "a file of such series alone holds nothing to compare";
}

// A series its file does not date counts its years from 1, and a note says so: paired
// with a dated series it has no common year, and the note is why. Dated series, and
// relative years, which a file gives, take no note.
TEST(FormatReaders, SayWhichSeriesTheFileDoesNotDate)
{
    const std::string undated = "The series A of the original file \"lab.x\" is not dated (no ";
    const auto tridas = [](const std::string& interpretation) {
        return "<tridas><measurementSeries><title>A</title>" + interpretation +
               "<values><variable normalTridas=\"ring width\"/><unit normalTridas=\"micrometres\"/><value "
               "value=\"1\"/></values></measurementSeries></tridas>";
    };
    const struct {
        FormatCode format;
        std::string text;
        std::string note; // "" for none
    } cases[] = {
        {FormatCode::heidelberg, "HEADER:\nKeyCode=A\nLength=2\nDATA:Tree\n1 2\n",
         undated + "DateBegin or DateEnd): its years are counted from 1."},
        {FormatCode::heidelberg, "HEADER:\nKeyCode=A\nDateEnd=1901\nLength=2\nDATA:Tree\n1 2\n", ""},
        {FormatCode::tridas, tridas(""), undated + "firstYear): its years are counted from 1."},
        {FormatCode::tridas, tridas("<interpretation><firstYear suffix=\"relative\">12</firstYear></interpretation>"),
         ""},
        {FormatCode::besancon, ". A\nVAL\n1 2 ;\n", undated + "ORI, TER or POS): its years are counted from 1."},
        {FormatCode::besancon, ". A\nPOS 3\nVAL\n1 2 ;\n", ""},
        {FormatCode::heidelberg,
         "HEADER:\nKeyCode=A\nDATA:Tree\n1\nHEADER:\nKeyCode=B\nDATA:Tree\n1\nHEADER:\nKeyCode=C\nDateBegin=5\n"
         "DATA:Tree\n1\nHEADER:\nKeyCode=D\nDATA:Tree\n1\nHEADER:\nKeyCode=E\nDATA:Tree\n1\n",
         "4 series of the original file \"lab.x\" are not dated (no DateBegin or DateEnd), A, B, D, …: their years "
         "are counted from 1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const MeasurementFile m = read_as(c.text, c.format, "lab.x");
        EXPECT_EQ(m.notes, c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
    }
}

// Spreadsheets write rows of empty cells after the data: passed over as blank lines.
// A column named twice is refused with both columns.
TEST(CsvReader, PassesOverRowsOfEmptyCellsAndNamesAColumnNamedTwice)
{
    const MeasurementFile m = read_as("Year,A,B\r\n1850,1.2,2.1\r\n1851,1.3,2.2\r\n,,\r\n , ,\r\n", FormatCode::csv);
    ASSERT_EQ(m.series.size(), 2u);
    EXPECT_EQ(m.series[1].widths, (std::vector<double>{2.1, 2.2}));
    EXPECT_EQ(refusal("Year,A,B,A\n1850,1,2,3\n", FormatCode::csv),
              "bad.x, line 1: the header row names the series \"A\" twice (columns 2 and 4); identifiers must differ.");
}

TEST(CsvReader, PassesOverEmptyColumnsWithoutAnIdentifier)
{
    // Spreadsheets leave empty columns, often without a header cell.
    const MeasurementFile m = read_as("Year,A,,\r\n1900,1.5,,\r\n1901,2,,\r\n", FormatCode::csv, "lab.csv");
    ASSERT_EQ(m.series.size(), 1u);
    EXPECT_EQ(m.notes, std::vector<std::string>{
                           "Passed over 2 empty columns without an identifier in the original file \"lab.csv\"."});
    // A column of widths must say whose they are.
    EXPECT_EQ(refusal("Year,A,\n1900,1.5,\n1901,2,3\n", FormatCode::csv),
              "bad.x, line 1: column 3 of the header row has no identifier, but the column holds widths (line 3).");
}

TEST(FormatWriters, RefuseWidthsTheirUnitsCannotHold)
{
    // The refusal names the width and why.
    const struct {
        std::vector<double> widths;
        const char* why;
    } inexact[] = {
        {{0.5, 0.1234}, "the width of 1901, 0.1234 mm, is no whole number of 1/1000 mm"},
        {{0.5, kMissing, 0.6}, "the width of 1901 is missing"},
    };
    for (const auto& c : inexact) {
        const std::vector<Series> series = {test::series(1900, c.widths, "F")};
        for (const FormatCode f : {FormatCode::heidelberg, FormatCode::tridas})
            try {
                write_file_as(series, f);
                ADD_FAILURE() << format_label(f);
            } catch (const Refusal& r) {
                EXPECT_NE(std::string(r.what()).find(std::string("The series F cannot be written in ") +
                                                     format_label(f) + ": " + c.why + ";"),
                          std::string::npos)
                    << r.what();
            }
        EXPECT_NO_THROW(write_file_as(series, FormatCode::csv));
    }
    // Widths wider than a field stay apart; absurd ones are refused, never wrapped round.
    const std::vector<Series> wide = {test::series(1900, {1500.0, 2000.0, 1.0}, "W")};
    EXPECT_EQ(read_as(write_file_as(wide, FormatCode::heidelberg), FormatCode::heidelberg).series[0].widths,
              wide[0].widths);
    for (const FormatCode f : {FormatCode::heidelberg, FormatCode::tridas})
        try {
            write_file_as({test::series(1900, {1e300, 1.0}, "W")}, f);
            ADD_FAILURE() << format_label(f);
        } catch (const Refusal& r) {
            EXPECT_NE(std::string(r.what()).find("The series W cannot be written in " + format_label(f) +
                                                 ": the width of 1900, 1e+300 mm, is too large to be written;"),
                      std::string::npos)
                << r.what();
        }
}

// Texts of the formats without a writer, built here from their descriptions.
std::string compact_text(const std::vector<Series>& series)
{
    std::string out;
    for (const Series& s : series) {
        out += std::to_string(s.widths.size()) + "=N " + std::to_string(s.first_year) + "=I " + s.id + " -2(10F5.0)~\n";
        for (std::size_t k = 0; k < s.widths.size(); ++k) {
            const std::string v = std::to_string(std::lround(s.widths[k] * 100));
            out += std::string(5 - v.size(), ' ') + v + (k % 10 == 9 || k + 1 == s.widths.size() ? "\n" : "");
        }
    }
    return out;
}

std::string besancon_text(const std::vector<Series>& series)
{
    std::string out = "file header\n";
    for (const Series& s : series) {
        out += ". " + s.id + "\n  LON " + std::to_string(s.widths.size()) + "\n  ORI " + std::to_string(s.first_year) +
               "\nVAL\n";
        for (const double w : s.widths)
            out += w == 0 ? " ," : " " + std::to_string(std::lround(w * 100));
        out += " ;\n";
    }
    return out;
}

std::string sheffield_text(const Series& s)
{
    std::string out = "A title\n" + std::to_string(s.widths.size()) + "\nA\n" + std::to_string(s.first_year + 10000) +
                      "\nR\n0\nN\nc\n?\n?\nC\nW\n1\n1\nN\nN\n?\n" + s.id + "\nM\nQUSP\n?\nD\n";
    for (const double w : s.widths)
        out += std::to_string(std::lround(w * 100)) + "\n";
    return out;
}

std::string catras_text(const Series& s)
{
    std::vector<int> w;
    for (const double v : s.widths)
        w.push_back(static_cast<int>(std::lround(v * 100)));
    return catras_bytes(s.id, static_cast<int>(w.size()), s.first_year <= 0 ? s.first_year - 1 : s.first_year, w);
}

void expect_identical_pairs(const std::string& tucson, const std::string& other, std::size_t pairs)
{
    const Batch batch = compare_files(read_as(tucson, FormatCode::automatic), read_as(other, FormatCode::automatic));
    ASSERT_EQ(batch.pairs.size(), pairs);
    for (const PairOutcome& p : batch.pairs) {
        SCOPED_TRACE(p.id);
        ASSERT_EQ(p.kind, PairOutcome::Kind::compared);
        EXPECT_EQ(p.comparison.AVDIFSQ, 0.0);
        EXPECT_NEAR(p.comparison.SLOPE, 1.0, 1e-12);
    }
}

TEST(AcrossFormats, TheSameSeriesInTucsonAndEachOtherFormatCompareIdentical)
{
    const std::vector<Series> series = three_series();
    const std::string tucson = test::decadal_text(series, FormatCode::decadal);
    for (const std::string& other :
         {write_file_as(series, FormatCode::heidelberg), write_file_as(series, FormatCode::tridas),
          write_file_as(series, FormatCode::csv), compact_text(series), besancon_text(series)}) {
        SCOPED_TRACE(other.substr(0, 40));
        expect_identical_pairs(tucson, other, series.size());
    }
    for (const Series& s : series) {
        SCOPED_TRACE(s.id);
        const std::string one = test::decadal_text({s}, FormatCode::decadal);
        expect_identical_pairs(one, catras_text(s), 1);
        expect_identical_pairs(one, sheffield_text(s), 1);
    }
}

// Each series carries the step its file wrote its widths in, and the agreement figures
// judge "one unit" in it: 1/1000 mm files are not judged at 1/100 mm.
// A DECADAL identifier keeps the blanks before it, which no other format does: it pairs
// without them, unless that would make two series of a file one.
TEST(AcrossFormats, IdentifiersPairWithoutTheBlanksAroundThem)
{
    const MeasurementFile decadal =
        read_as("   QA17 1855   100   101   999\n   QB17 1855   200   201   999\n", FormatCode::decadal);
    const MeasurementFile csv = read_as("Year,QA17,QB17\n1855,1,2\n1856,1.01,2.01\n", FormatCode::csv);
    const Batch across = compare_files(decadal, csv);
    EXPECT_EQ(across.counts.compared, 2);
    EXPECT_EQ(across.counts.only_one_file, 0);
    EXPECT_EQ(&choose_series(decadal, "QB17", Input::original), &decadal.series[1]);

    const MeasurementFile alike = read_as(" AB     1801   100   999\nAB      1801   300   999\n", FormatCode::decadal);
    const Batch itself = compare_files(alike, alike);
    ASSERT_EQ(itself.counts.compared, 2);
    EXPECT_EQ(itself.pairs[0].comparison.verification.widths, (std::vector<double>{1.0}));
    EXPECT_EQ(itself.pairs[1].comparison.verification.widths, (std::vector<double>{3.0}));
}

TEST(FormatUnits, EachSeriesCarriesItsFilesUnitAndIsJudgedInIt)
{
    const struct {
        const char* what;
        FormatCode format;
        std::string text;
        double unit_mm;
    } cases[] = {
        {"DECADAL 0.01 mm", FormatCode::decadal, "A1      1900   100   250   999\n", 0.01},
        {"DECADAL 0.001 mm", FormatCode::decadal_thou, "A1      1900  1000  2500 -9999\n", 0.001},
        {"Heidelberg 1/1000 mm", FormatCode::heidelberg, "HEADER:\nKeyCode=A1\nUnit=1/1000 mm\nDATA:Tree\n1000 2500\n",
         0.001},
        {"Heidelberg without a unit", FormatCode::heidelberg, "HEADER:\nKeyCode=A1\nDATA:Tree\n100 250\n", 0.01},
        {"TRiDaS micrometres", FormatCode::tridas,
         "<tridas><measurementSeries><title>A1</title><values><variable normalTridas=\"ring width\"/>"
         "<unit normalTridas=\"micrometres\"/><value value=\"1000\"/><value value=\"2500\"/></values>"
         "</measurementSeries></tridas>",
         0.001},
        {"compact -3 with whole values", FormatCode::compact, "2=N 1900=I A1 -3(2F6.0)~\n  1000  2500\n", 0.001},
        {"CSV with three decimals", FormatCode::csv, "Year,A1\n1900,1.000\n1901,2.5\n", 0.001},
        {"CSV with two decimals", FormatCode::csv, "Year,A1\n1900,1.00\n1901,2.5\n", 0.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MeasurementFile m = read_file_as(c.text, "units", c.format, Input::original);
        ASSERT_EQ(m.series.size(), 1u);
        EXPECT_DOUBLE_EQ(unit_of(m.series[0]), c.unit_mm);
    }

    // Two 1/1000 mm series 0.008 mm apart in every year of about 0.2 mm: within one
    // unit of 1/100 mm, but not within one of 1/1000 mm nor within 3 %.
    std::vector<Series> original(1), verification(1);
    original[0].id = verification[0].id = "A1";
    original[0].first_year = verification[0].first_year = 1900;
    for (int k = 0; k < 30; ++k) {
        original[0].widths.push_back((200 + 7 * (k % 5)) / 1000.0);
        verification[0].widths.push_back((208 + 7 * (k % 5)) / 1000.0);
    }
    original[0].last_year = verification[0].last_year = 1929;
    for (const FormatCode format : {FormatCode::heidelberg, FormatCode::tridas}) {
        SCOPED_TRACE(format_letter(format));
        const Batch b =
            compare_files(read_file_as(write_file_as(original, format), "o", format, Input::original),
                          read_file_as(write_file_as(verification, format), "v", format, Input::verification));
        ASSERT_EQ(b.pairs.size(), 1u);
        EXPECT_EQ(b.pairs[0].findings.agreement.within_tolerance, 0.0);
    }
}

TEST(AcrossFormats, ABinaryFileIsReadWholeThroughAnOpenFile)
{
    // A width of 0.26 mm is the byte 26, Ctrl-Z, which ends every text file.
    test::ScratchDirectory dir;
    test::write_bytes("ctrlz.cat", catras_bytes("Z1", 3, 1950, {26, 26, 40}));
    TextFile file;
    file.open("ctrlz.cat");
    const MeasurementFile m = read_file_as(file, FormatCode::automatic, Input::original);
    EXPECT_EQ(m.series[0].widths, (std::vector<double>{0.26, 0.26, 0.40}));
}

} // namespace
} // namespace remeter

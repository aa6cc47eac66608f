// WindTbls.dat from data/site/wind_tables.txt: 192-byte tables, each a
// 32-character title padded with blanks and 20 points of altitude (16-bit,
// tens of feet), direction the wind comes from (16-bit, degrees) and speed
// (32-bit float, ft/s), little-endian, no file header.
//
// Source syntax: one item per line, fields separated by blanks, a title in
// double quotes, '#' starts a comment:
//   table "title"
//   point ALTITUDE_FT FROM_DEG SPEED_KT      (20 of them after each table)
// Every refusal names the source file and line.
#include <charconv>
#include <cmath>
#include <fstream>

#include "core/wind_tables.h"
#include "tools/mkdata/mkdata.h"

namespace mkdata {

namespace {

constexpr size_t TABLE_BYTES = 192;
constexpr size_t TITLE_CHARS = 32;
constexpr int POINTS = 20;
constexpr int MAX_TABLES = 10;       // the lines of the console's select page
constexpr long MAX_ALTITUDE_FT = 327670; // tens of feet in a 16-bit integer
constexpr double MAX_SPEED_KT = 150.0;
constexpr double FT_PER_S_PER_KNOT = 1.6878; // the console editor's conversion

struct Point {
    int16_t altitude10 = 0;
    int16_t direction = 0;
    float speed = 0.0f; // ft/s
};

struct Table {
    std::string title;
    std::vector<Point> points;
    int line = 0; // of the table's line in the source
};

struct Token {
    std::string text;
    bool quoted = false;
};

class WindSource {
public:
    explicit WindSource(const Job& job) : path_(source_path(job, "site/wind_tables.txt")) {}

    std::vector<Table> read() const
    {
        std::ifstream in(path_, std::ios::binary);
        if (!in) throw Failure(path_ + ": cannot open the source file");
        std::vector<Table> tables;
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            if (!text.empty() && text.back() == '\r') text.pop_back();
            const std::vector<Token> t = tokens(text, n);
            if (t.empty()) continue;
            if (t[0].text == "table" && !t[0].quoted) {
                if (t.size() != 2 || !t[1].quoted) fail(n, "expected: table \"title\"");
                check_finished(tables);
                if (int(tables.size()) == MAX_TABLES)
                    fail(n, "more than " + std::to_string(MAX_TABLES) + " tables (the console shows 10)");
                check_title(t[1].text, n);
                tables.push_back(Table{t[1].text, {}, n});
            } else if (t[0].text == "point" && !t[0].quoted) {
                if (tables.empty()) fail(n, "a point before the first table");
                if (t.size() != 4) fail(n, "expected: point ALTITUDE_FT FROM_DEG SPEED_KT");
                Table& table = tables.back();
                if (int(table.points.size()) == POINTS)
                    fail(n, "more than " + std::to_string(POINTS) + " points in table \"" + table.title + "\"");
                table.points.push_back(point(t, n, table));
            } else {
                fail(n, "\"" + t[0].text + "\" is neither table nor point");
            }
        }
        if (tables.empty()) fail("no table");
        check_finished(tables);
        return tables;
    }

private:
    [[noreturn]] void fail(int line, const std::string& what) const
    {
        throw Failure(path_ + ":" + std::to_string(line) + ": " + what);
    }
    [[noreturn]] void fail(const std::string& what) const { throw Failure(path_ + ": " + what); }

    std::vector<Token> tokens(const std::string& text, int n) const
    {
        std::vector<Token> out;
        size_t i = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '#') break;
            if (c == ' ' || c == '\t') {
                ++i;
                continue;
            }
            if (c == '"') {
                const size_t end = text.find('"', i + 1);
                if (end == std::string::npos) fail(n, "a title without its closing quote");
                out.push_back(Token{text.substr(i + 1, end - i - 1), true});
                i = end + 1;
                continue;
            }
            size_t end = i;
            while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '#') ++end;
            out.push_back(Token{text.substr(i, end - i), false});
            i = end;
        }
        return out;
    }

    double number(const Token& t, int n, const std::string& what) const
    {
        double v = 0;
        const char* first = t.text.data();
        const char* last = first + t.text.size();
        const auto r = std::from_chars(first, last, v);
        if (t.quoted || t.text.empty() || r.ec != std::errc() || r.ptr != last || !std::isfinite(v))
            fail(n, what + " \"" + t.text + "\" is not a number");
        return v;
    }

    void check_title(const std::string& title, int n) const
    {
        if (title.size() > TITLE_CHARS)
            fail(n, "the title \"" + title + "\" is longer than " + std::to_string(TITLE_CHARS) + " characters");
        for (char c : title)
            if (c < ' ' || c > '~') fail(n, "the title \"" + title + "\" holds a character outside printable ASCII");
    }

    Point point(const std::vector<Token>& t, int n, const Table& table) const
    {
        const double alt = number(t[1], n, "altitude");
        const double dir = number(t[2], n, "direction");
        const double kt = number(t[3], n, "speed");
        if (alt != std::floor(alt) || std::fmod(alt, 10.0) != 0.0)
            fail(n, "altitude " + t[1].text + " ft is not a multiple of 10 ft");
        if (alt < 0 || alt > double(MAX_ALTITUDE_FT))
            fail(n, "altitude " + t[1].text + " ft is outside 0 to " + std::to_string(MAX_ALTITUDE_FT) + " ft");
        if (dir != std::floor(dir) || dir < 0 || dir > 360)
            fail(n, "direction " + t[2].text + " is not a whole number of degrees from 0 to 360");
        if (kt < 0 || kt > MAX_SPEED_KT)
            fail(n, "speed " + t[3].text + " kt is outside 0 to 150 kt");
        Point p;
        p.altitude10 = int16_t(alt / 10.0);
        p.direction = int16_t(dir);
        p.speed = float(kt * FT_PER_S_PER_KNOT);
        if (table.points.empty() && p.altitude10 != 0)
            fail(n, "the first point of table \"" + table.title + "\" is the surface wind and must be at 0 ft");
        if (!table.points.empty() && p.altitude10 <= table.points.back().altitude10)
            fail(n, "altitude " + t[1].text + " ft does not rise above the point before it; the simulator "
                    "flies only tables whose altitudes rise from point to point");
        return p;
    }

    void check_finished(const std::vector<Table>& tables) const
    {
        if (!tables.empty() && int(tables.back().points.size()) != POINTS)
            fail(tables.back().line, "table \"" + tables.back().title + "\" has " +
                                         std::to_string(tables.back().points.size()) + " points, not " +
                                         std::to_string(POINTS));
    }

    std::string path_;
};

::WindTable wind_table(const Table& t)
{
    ::WindTable out;
    out.TITLE = t.title;
    for (int k = 0; k < POINTS; ++k) {
        const Point& p = t.points[size_t(k)];
        out.POINTS[size_t(k)] = ::WindPoint{int16_t(p.altitude10), int16_t(p.direction), p.speed};
    }
    return out;
}

std::vector<uint8_t> encode(const std::vector<Table>& tables)
{
    std::vector<uint8_t> out;
    for (const Table& t : tables) {
        const auto bytes = encode_wind_table(wind_table(t));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// Reads the bytes back the way the simulator and the console do, and refuses
// a table the simulator would not fly.
void check_encoding(const std::vector<Table>& tables, const std::vector<uint8_t>& bytes)
{
    const std::string name = "WindTbls.dat";
    if (bytes.size() != tables.size() * TABLE_BYTES) throw Failure(name + ": not a whole number of tables");
    for (size_t n = 0; n < tables.size(); ++n) {
        const ::WindTable back = decode_wind_table(std::span<const uint8_t>(bytes).subspan(n * TABLE_BYTES, TABLE_BYTES));
        for (int k = 0; k < POINTS; ++k) {
            const Point& p = tables[n].points[size_t(k)];
            const ::WindPoint& b = back.POINTS[size_t(k)];
            if (b.ALT10 != p.altitude10 || b.DIRECTION != p.direction || b.SPEED != p.speed)
                throw Failure(name + ": point " + std::to_string(k + 1) + " of table " + std::to_string(n + 1) +
                              " does not survive encoding");
        }
        const std::string why = wind_table_refusal(back);
        if (!why.empty()) throw Failure(name + ": table " + std::to_string(n + 1) + " cannot be flown (" + why + ")");
    }
}

} // namespace

void write_wind(Job& job)
{
    const auto tables = WindSource(job).read();
    const auto bytes = encode(tables);
    check_encoding(tables, bytes);
    write_output(job, "WindTbls.dat", bytes);
}

} // namespace mkdata

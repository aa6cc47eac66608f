#include "console/wind_select.h"

#include "core/wind_tables.h"
#include "platform/files.h"

std::string wind_line_text(int line, const std::string& title)
{
    return (line < 10 ? " " : "") + std::to_string(line) + ") " + title;
}

int wind_line_step(int line, int dir)
{
    if (line < 1 || line > WIND_LINES) return dir > 0 ? 1 : WIND_LINES;
    line += dir;
    if (line < 1) return WIND_LINES;
    if (line > WIND_LINES) return 1;
    return line;
}

WindPick wind_pick(int x, int y)
{
    WindPick p;
    if (x < 231 || x > 503) return p;
    for (int n = 1; n <= WIND_LINES; ++n) {
        if (y >= 162 + 15 * n && y <= 176 + 15 * n) {
            p.line = n;
            return p;
        }
    }
    if (y >= 369 && y <= 384) {
        const char keys[3] = {'E', 'D', 'X'};
        for (int b = 0; b < 3; ++b) {
            const int left = 242 + 88 * b;
            if (x >= left && x <= left + 64) {
                p.key = keys[b];
                return p;
            }
        }
    }
    return p;
}

WindPageList wind_page_list(const std::string& data_path)
{
    WindPageList list;
    // A missing file is created empty, as any user file.
    dos::BinaryFile(data_path + WIND_TABLE_FILE).close();
    const int64_t length = wind_file_length(data_path);
    const int64_t whole = length / WIND_TABLE_BYTES;
    for (int64_t t = 1; t <= whole && t <= WIND_LINES; ++t) list.titles.push_back(read_wind_table(data_path, t)->TITLE);
    // Tested on the whole length, so a partial table after the tenth is reported too; two whole
    // tables and a remainder name table 3.
    if (length % WIND_TABLE_BYTES != 0)
        list.damage = std::string(WIND_TABLE_FILE) + " ends inside table " + std::to_string(whole + 1);
    return list;
}

// A real spreadsheet reads the table that --trajectory writes: LibreOffice Calc, headless, under the
// Slovenian locale (decimal comma) and under the C locale, imports the table as its import dialog does when
// a user double-clicks the file and takes the dialog as it comes (fields split at tabs, commas and
// semicolons alike), and saves it in Excel 97 form, whose cells hold the very doubles Calc read. Text forms
// of Calc round to 15 digits, so they could not show that nothing was lost.

#include "support/ChildProcesses.h"
#include "support/ProgramRun.h"
#include "support/SceneBytes.h"
#include "support/TemporaryDirectory.h"
#include "support/TrajectoryCsv.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nebulor {
namespace {

uint16_t U16(const std::string& bytes, std::size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                 static_cast<unsigned char>(bytes.at(at + 1)) << 8);
}

uint32_t U32(const std::string& bytes, std::size_t at) {
    return U16(bytes, at) | static_cast<uint32_t>(U16(bytes, at + 2)) << 16;
}

// The stream "Workbook" of a compound file, as the format lays it out: a table of sector chains (FAT)
// listed in the header, and a directory of 128-byte entries. Small streams live elsewhere (the mini
// stream); a workbook with a table of rows is never that small.
std::string WorkbookStream(const std::string& file) {
    if (file.size() < 512 || file.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") != 0) {
        ADD_FAILURE() << "not a compound file";
        return {};
    }
    const std::size_t sectorSize = std::size_t{1} << U16(file, 0x1E);
    const uint32_t fatSectors = U32(file, 0x2C);
    EXPECT_LE(fatSectors, 109u) << "a FAT beyond the header's list";
    const auto sector = [&](uint32_t n) { return file.substr((n + 1) * sectorSize, sectorSize); };
    std::vector<uint32_t> fat;
    for (uint32_t i = 0; i < fatSectors && i < 109; ++i) {
        const std::string entries = sector(U32(file, 0x4C + 4 * i));
        for (std::size_t at = 0; at < entries.size(); at += 4) {
            fat.push_back(U32(entries, at));
        }
    }
    const auto chain = [&](uint32_t start) {
        std::string bytes;
        for (uint32_t n = start; n < fat.size() && bytes.size() < file.size(); n = fat[n]) {
            bytes += sector(n);
        }
        return bytes;
    };
    const std::string directory = chain(U32(file, 0x30));
    for (std::size_t entry = 0; entry + 128 <= directory.size(); entry += 128) {
        const std::size_t nameBytes = U16(directory, entry + 64);
        std::string name;
        for (std::size_t at = 0; at + 2 < nameBytes; at += 2) {
            name += static_cast<char>(U16(directory, entry + at));
        }
        if (name == "Workbook" && directory[entry + 66] == 2) {
            const uint32_t size = U32(directory, entry + 120);
            EXPECT_GE(size, U32(file, 0x38)) << "the workbook lies in the mini stream";
            return chain(U32(directory, entry + 116)).substr(0, size);
        }
    }
    ADD_FAILURE() << "no Workbook stream";
    return {};
}

struct Cell {
    bool number = false;
    double value = 0.0;
    std::string text; // UTF-8
};

void AppendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | c >> 6);
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | c >> 12);
        text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A BIFF8 Unicode string at `at`: its characters in one byte each or in UTF-16, then any rich-text runs
// and extended data. Gives the text and moves `at` past it.
std::string UnicodeString(const std::string& data, std::size_t& at) {
    const uint16_t characters = U16(data, at);
    const auto flags = static_cast<unsigned char>(data.at(at + 2));
    at += 3;
    uint32_t trailing = 0;
    if ((flags & 0x08) != 0) {
        trailing += 4u * U16(data, at);
        at += 2;
    }
    if ((flags & 0x04) != 0) {
        trailing += U32(data, at);
        at += 4;
    }
    std::string text;
    for (uint16_t i = 0; i < characters; ++i) {
        if ((flags & 0x01) != 0) {
            AppendUtf8(text, U16(data, at));
            at += 2;
        } else {
            AppendUtf8(text, static_cast<unsigned char>(data.at(at++)));
        }
    }
    at += trailing;
    return text;
}

// An RK number: a 30-bit integer or the top of a double, either perhaps a hundredth of it.
double RkNumber(uint32_t rk) {
    const double value = (rk & 2) != 0 ? static_cast<double>(static_cast<int32_t>(rk) >> 2)
                                       : std::bit_cast<double>(static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32);
    return (rk & 1) != 0 ? value / 100 : value;
}

// The cells of the workbook's sheet by (row, column), from 0: numbers as the doubles stored, texts from the
// shared string table.
std::map<std::pair<int, int>, Cell> SheetCells(const std::string& workbook) {
    std::map<std::pair<int, int>, Cell> cells;
    std::vector<std::string> shared;
    for (std::size_t at = 0; at + 4 <= workbook.size();) {
        const uint16_t type = U16(workbook, at);
        const std::string data = workbook.substr(at + 4, U16(workbook, at + 2));
        at += 4 + data.size();
        const auto place = [&] { return std::pair<int, int>(U16(data, 0), U16(data, 2)); };
        switch (type) {
        case 0x00FC: { // SST
            // A few names and the column names fit one record; numbers read as texts would not.
            if (at + 2 <= workbook.size() && U16(workbook, at) == 0x003C) {
                ADD_FAILURE() << "shared strings beyond one record";
                return cells;
            }
            std::size_t next = 8;
            for (uint32_t i = 0; i < U32(data, 4); ++i) {
                shared.push_back(UnicodeString(data, next));
            }
            break;
        }
        case 0x00FD: // LABELSST
            cells[place()] = {false, 0.0, shared.at(U32(data, 6))};
            break;
        case 0x0203: { // NUMBER
            double value = 0.0;
            std::memcpy(&value, data.data() + 6, sizeof value);
            cells[place()] = {true, value, {}};
            break;
        }
        case 0x027E: // RK
            cells[place()] = {true, RkNumber(U32(data, 6)), {}};
            break;
        case 0x00BD: { // MULRK
            const int row = U16(data, 0);
            const int first = U16(data, 2);
            for (std::size_t i = 0; 4 + 6 * i + 6 <= data.size() - 2; ++i) {
                cells[{row, first + static_cast<int>(i)}] = {true, RkNumber(U32(data, 4 + 6 * i + 2)), {}};
            }
            break;
        }
        default:
            break;
        }
    }
    return cells;
}

// A scene whose numbers need a decimal separator and exponents, a name with both field separators, a
// quote and a "č" of code page 1250, and one that a spreadsheet would take for a formula.
std::string SpreadsheetScene(char decimalSeparator) {
    std::vector<std::string> cells = {
        "Sonce",   "0",      "0",      "0",    "0", "2000",     "7",    "Komet; \"\xE8rni\", 1",
        "150.25",  "-0.5",   "0",      "15",   "1", "2",        "=1+1", "-120.5",
        "3.25e-7", "1e-300", "-16.75", "1e-9", "1", "Dale\xE8", "1e20", "-2.5e19",
        "0",       "0",      "0",      "1"};
    for (std::string& cell : cells) {
        if (const auto at = cell.find('.'); at != std::string::npos) {
            cell[at] = decimalSeparator;
        }
    }
    return SceneBytes("4", cells);
}

TEST(SpreadsheetTest, CalcReadsTheNumbersAsTheSameDoublesAndTheNamesAsTexts) {
    struct Case {
        const char* locale;
        char decimalSeparator;
        bool wide;
    };
    const Case cases[] = {{"sl_SI.UTF-8", ',', false},
                          {"C.UTF-8", '.', false},
                          {"sl_SI.UTF-8", ',', true},
                          {"C.UTF-8", '.', true}};
    for (const Case& locale : cases) {
        SCOPED_TRACE(std::string(locale.locale) + (locale.wide ? ", wide" : ", long"));
        TemporaryDirectory folder;
        const std::string scene = folder / "scena.nbl";
        WriteBytes(scene, SpreadsheetScene(locale.decimalSeparator));
        const std::string table = folder / "tir.csv";
        const QString language = QString::fromLatin1(locale.locale);
        QStringList arguments = {"--trajectory", QString::fromStdString(table), "--steps", "2000", "--every",
                                 "50",           QString::fromStdString(scene)};
        if (locale.wide) {
            arguments << QStringLiteral("--layout") << QStringLiteral("wide");
        }
        const ProgramAnswer answer = RunProgram(arguments, {{"LC_ALL", language}});
        ASSERT_EQ(answer.status, 0) << answer.Both().toStdString();
        const char separator = locale.decimalSeparator == ',' ? ';' : ',';
        const auto lines = locale.wide ? CsvLines(table, separator) : TableFields(table, separator);
        // A row per body and step, or one per step.
        ASSERT_EQ(lines.size(), locale.wide ? 1u + 41 : 1u + 4 * 41);
        const std::size_t columns = locale.wide ? 1 + 4 * 4 : 7;

        // Calc with a profile and a home of its own; the locale gives its number recognition.
        QProcess calc;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(folder.Path().string()));
        environment.insert(QStringLiteral("LC_ALL"), language);
        environment.remove(QStringLiteral("DISPLAY"));
        calc.setProcessEnvironment(environment);
        calc.setProcessChannelMode(QProcess::MergedChannels);
        DieWithParent(calc);
        calc.start(QStringLiteral(NEBULOR_SOFFICE),
                   {QStringLiteral("--headless"),
                    QStringLiteral("-env:UserInstallation=file://%1/profile")
                        .arg(QString::fromStdString(folder.Path().string())),
                    // As the import dialog comes in a fresh profile: tab, comma and semicolon, quotes, the
                    // system's character set (UTF-8 in these locales), from the first line.
                    QStringLiteral("--infilter=CSV:9/44/59,34,76,1"), QStringLiteral("--convert-to"),
                    QStringLiteral("xls"), QStringLiteral("--outdir"),
                    QString::fromStdString(folder.Path().string()), QString::fromStdString(table)});
        const bool finished = calc.waitForFinished(180000);
        if (!finished) {
            End(calc);
        }
        ASSERT_TRUE(finished);
        ASSERT_EQ(calc.exitCode(), 0) << calc.readAll().toStdString();
        const auto cells = SheetCells(WorkbookStream(ReadBytes(folder / "tir.xls")));

        for (std::size_t row = 0; row < lines.size(); ++row) {
            ASSERT_EQ(lines[row].size(), columns);
            // Nothing beyond: no number cut in two.
            EXPECT_EQ(cells.count({static_cast<int>(row), static_cast<int>(columns)}), 0u);
            for (std::size_t column = 0; column < columns; ++column) {
                SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
                const auto found = cells.find({static_cast<int>(row), static_cast<int>(column)});
                ASSERT_NE(found, cells.end());
                const Cell& cell = found->second;
                const std::string& field = lines[row].at(column);
                if (row == 0 || (column == 2 && !locale.wide)) {
                    EXPECT_FALSE(cell.number);
                    EXPECT_EQ(cell.text, field);
                } else {
                    EXPECT_TRUE(cell.number) << field;
                    const double value = Number(field, locale.decimalSeparator);
                    EXPECT_EQ(std::bit_cast<uint64_t>(cell.value), std::bit_cast<uint64_t>(value))
                        << field << " read as " << cell.value;
                }
            }
        }
        if (locale.wide) {
            // The columns named after the bodies, step by step.
            EXPECT_EQ(lines[0][1], "x1 (Sonce)");
            EXPECT_EQ(lines[0][8], "vy2 (Komet; \"\xC4\x8Drni\", 1)");
            EXPECT_EQ(lines[0][16], "vy4 (Dale\xC4\x8D)");
            EXPECT_EQ(lines[2][0], "50");
        } else {
            // The name that needs quoting arrived whole, and the formula as a text.
            EXPECT_EQ(lines[2][2], "Komet; \"\xC4\x8Drni\", 1");
            EXPECT_EQ(lines[3][2], "'=1+1");
        }
    }
}

} // namespace
} // namespace nebulor

/*
 * Serialises the table as text: a decimal count line, then each body's cells from NameRow to
 * RadiusRow, with every line ended by CR LF. SceneSize runs the same loops to add up the bytes
 * without building them, and SceneText gathers them through a string sink.
 */
#include "scene/SceneWriter.h"

namespace nebulor {

namespace {

constexpr std::string_view LineEnd = "\r\n";

class StringSink : public ByteSink {
public:
    void Write(std::string_view bytes) override { text += bytes; }
    std::string text;
};

} // namespace

void WriteScene(const BodyTable& table, int32_t bodyCount, ByteSink& sink) {
    sink.Write(std::to_string(bodyCount));
    sink.Write(LineEnd);
    for (int body = 1; body <= bodyCount; ++body) {
        for (int row = NameRow; row <= RadiusRow; ++row) {
            sink.Write(table.Cell(body, row));
            sink.Write(LineEnd);
        }
    }
}

std::uint64_t SceneSize(const BodyTable& table, int32_t bodyCount) {
    // For example, a count of 2 whose fourteen cells hold 3 bytes each gives 1+2 for the count
    // line, plus 14×(3+2), for 73 bytes in all.
    std::uint64_t size = std::to_string(bodyCount).size() + LineEnd.size();
    for (int body = 1; body <= bodyCount; ++body) {
        for (int row = NameRow; row <= RadiusRow; ++row) {
            size += table.Cell(body, row).size() + LineEnd.size();
        }
    }
    return size;
}

std::string SceneText(const BodyTable& table, int32_t bodyCount) {
    StringSink sink;
    WriteScene(table, bodyCount, sink);
    return sink.text;
}

} // namespace nebulor

/*
 * Connects the scene reader and writer to files on disk. Reading opens the file, sets the progress
 * total from the file's size, and parses everything into SceneContents before any table is
 * touched. Writing hands the file layer a byte count from SceneSize and a callback that writes the
 * scene into a sink.
 */
#include "scene/SceneFile.h"

#include "files/FileReplacement.h"
#include "files/InputFile.h"
#include "scene/SceneReader.h"
#include "scene/SceneWriter.h"

#include <utility>

namespace nebulor {

SceneContents ReadSceneFile(const std::string& path, FileProgress& progress) {
    InputFile file(path);
    progress.SetTotal(file.Size());
    SceneReader reader(file, &progress);
    return ReadScene(reader);
}

// The whole file is read into SceneContents first, so a throw leaves the table and the state
// untouched.
void ReadSceneFile(const std::string& path, BodyTable& table, SimulationState& state) {
    FileProgress progress;
    PutSceneIntoTable(ReadSceneFile(path, progress), table, state);
}

void WriteSceneFile(const std::string& path, const BodyTable& table, int32_t bodyCount,
                    FileProgress& progress) {
    // SceneSize walks the same cells as WriteScene, so the stated size equals the bytes the
    // callback writes.
    const FileContent content{SceneSize(table, bodyCount),
                              [&table, bodyCount](ByteSink& sink) { WriteScene(table, bodyCount, sink); }};
    ReplaceFileContents(path, content, progress);
}

void WriteSceneFile(const std::string& path, const BodyTable& table, int32_t bodyCount) {
    FileProgress progress;
    WriteSceneFile(path, table, bodyCount, progress);
}

} // namespace nebulor

#pragma once

#include "files/ByteSink.h"
#include "files/FileProgress.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace nebulor {

// What a file is to hold: its length, and how to hand its bytes to a sink in order, so that the content
// never needs to lie in memory whole. The length only tells progress how far the work has come: content
// made as it is written (a run's table) gives 0, and the file then holds whatever the sink was handed. The
// sink may be gone back over (a video's index); the file then ends where the furthest byte handed ends.
struct FileContent {
    std::uint64_t Size = 0;
    std::function<void(RandomAccessSink&)> WriteTo;
};

// Makes the file at path hold exactly the content, under one rule: at every moment, a crash included,
// the file holds either its old content whole or the new one whole, or (written in place) its old
// content lies whole in a hidden copy beside it.
//
// Symbolic links are followed as FollowLinks says, to the file they name, which is made when missing.
// A new file is made as any program makes one with mode 0666, and appears only once complete. A file
// that can be replaced without losing anything of itself (one link, and owner, group, mode, access
// list and extended attributes all taken over) is replaced by a complete new file renamed over it. Any
// other file is written in place, after a copy of its old bytes is made beside it as
// ".NAME.nebulor-old-XXXXXX", or where its folder takes none (no room, no rights) in the user's own folder
// for such copies ($XDG_STATE_HOME/nebulor, else ~/.local/state/nebulor) under the file's full path with
// "%" for "/"; where neither takes it, nothing is written. Beside the file the copy has the file's group
// and mode, so that whoever may read the file may read it; in the user's folder it is the user's alone. A
// failure or a Cancel writes the old bytes back, and the copy goes once the new content is safely down. After
// any success, what earlier crashed saves of that file left (all but copies of old content) goes too. A
// folder, device, pipe or socket is refused before anything is written. progress learns how far the work has
// come and may stop it (Cancelled) until the new content takes the file's place. Throws FileError or
// Cancelled.
void ReplaceFileContents(const std::string& path, const FileContent& content, FileProgress& progress);
void ReplaceFileContents(const std::string& path, std::string_view bytes);

} // namespace nebulor

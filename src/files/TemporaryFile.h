#pragma once

// The files a save makes beside the file it saves: the new content before it takes the file's place,
// and a copy of the old content while the file is written in place (beside it, or in the user's folder for
// such copies).

#include <string>
#include <sys/types.h>

namespace nebulor {

class TemporaryFile {
public:
    enum class Content { New, Old };

    // Made in folder (a descriptor), with names that start with base ("." + the file's name beside it).
    // Unnamed (O_TMPFILE) where the file system allows it, so that nothing of it shows under any name until
    // it is complete; elsewhere at once under a name that says it is still being written,
    // base + ".nebulor-part-XXXXXX". mode as for open(2): the umask or the folder's default access list
    // apply. Locked while it is open, so that a later save can tell a crash's leftover from a save in
    // progress. Throws FileError.
    TemporaryFile(int folder, const std::string& base, Content content, mode_t mode);
    // Removes its hidden name, unless it took the file's place or was kept.
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int Descriptor() const { return descriptor_; }

    // Gives it, complete, its name: base + ".nebulor-new-XXXXXX" (or "-old-").
    void Name();
    const std::string& HiddenName() const { return hiddenName_; }

    // Renames it over the file name; false, with nothing changed, where the folder refuses (a sticky
    // folder, for another user's file) or the file is a mount point (a file bind-mounted there). Throws
    // FileError for any other failure.
    bool TakePlaceOf(const std::string& name);
    // Gives it the name of a file that does not exist; throws FileError when one does meanwhile.
    void BecomeNew(const std::string& name);
    // Leaves it under its hidden name for good, named first if need be: the only whole copy of the old
    // content.
    void Keep();

private:
    bool LinkAs(const std::string& name);
    // Renames from to to in the folder, never over a file that is there: false with errno EEXIST then.
    bool MoveWithoutReplacing(const std::string& from, const std::string& to) const;

    int folder_;
    std::string prefix_; // the hidden name without its six random characters
    std::string hiddenName_;
    int descriptor_ = -1;
    bool named_ = false;
    bool partial_ = false; // named as still being written
    bool kept_ = false;
};

// Removes what saves of name that crashed left in folder under the hidden names of new content and of
// files still being written, recognised by the whole name: only regular files of this user that no living
// save holds locked, and whose every link is a name of this file's (its own, a leftover, a copy of old
// content), so that only the leftover's name goes. Best effort: what cannot be checked stays.
void RemoveLeftovers(int folder, const std::string& name);

} // namespace nebulor

#pragma once
// What a settings store does after each committed write so that the write
// outlives the program. On the desktop the commit is already on disk; in the
// browser the page copies its persistent folder to IndexedDB.
namespace cf::storeSync {

/// Called after every committed write of a settings file.
void committed();

}  // namespace cf::storeSync

#pragma once
// What a folder holds, to compare it before and after something that should write nothing.
#include <map>
#include <string>

namespace TestSupport {

// Every file of the folder and below: its path under the folder ("BACKUP/x.TVL") to its bytes.
std::map<std::string, std::string> ReadFolderTree(const std::string& osDir);

} // namespace TestSupport

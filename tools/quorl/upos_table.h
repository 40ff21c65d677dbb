// Universal Dependencies part-of-speech tags (UPOS) from the library's
// tags, which are jieba's.
#ifndef QUORL_TOOLS_QUORL_UPOS_TABLE_H_
#define QUORL_TOOLS_QUORL_UPOS_TABLE_H_

#include <string_view>

namespace quorl_cli {

// The UPOS tag for a jieba tag, by one table (see upos_table.cpp and the
// README); "X" for a tag the table does not know, "_" for no tag.
const char* UposOf(std::string_view jieba_tag);

}  // namespace quorl_cli

#endif  // QUORL_TOOLS_QUORL_UPOS_TABLE_H_

// Handing freed working memory back to the system. A pass over a document of
// many megabytes frees buffers that glibc keeps in its heap for reuse, and
// the next document's peak would stand on top of them.
#ifndef QUORL_ENGINE_CORE_RELEASE_MEMORY_H_
#define QUORL_ENGINE_CORE_RELEASE_MEMORY_H_

namespace quorl {

// Called after a whole-document step (a build, a pass); a no-op where the C
// library offers no way to do it.
void ReleaseFreedMemory();

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_RELEASE_MEMORY_H_

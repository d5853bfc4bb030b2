// A library with one thread-local block, loaded with dlopen so that each thread's copy is allocated
// on the heap at the thread's first access.

namespace {

thread_local char block[16];

}  // namespace

extern "C" char *OqDynamicTlsBlock()
{
    return block;
}

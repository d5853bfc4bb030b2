#pragma once

#include <cstddef>

namespace oq {

// Address space held (mapped without access, so it uses nothing else) for work that must find room
// later: a paste holds what taking itself back needs. Not held when the size could not be mapped, also
// after the allocators' free areas and the C library's free memory went back.
class AddressSpaceHold
{
public:
    explicit AddressSpaceHold(size_t size);
    ~AddressSpaceHold() { Release(); }
    AddressSpaceHold(const AddressSpaceHold &) = delete;
    AddressSpaceHold &operator=(const AddressSpaceHold &) = delete;

    bool IsHeld() const { return start != nullptr; }
    // Gives the address space back (nothing when none is held).
    void Release();

private:
    void *start = nullptr;
    size_t size = 0;
};

}  // namespace oq

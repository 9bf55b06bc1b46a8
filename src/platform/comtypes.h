#pragma once
// The few COM and property-system types that kelvo's callers and kelvo share,
// laid out as on 64-bit Windows so that the bytes a caller hands over mean
// the same on both sides. Plain C++: no Qt, usable by the shared library.
#include <cstddef>
#include <cstdint>

using HRESULT = std::int32_t;  // not long: that is 8 bytes here
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using WCHAR = char16_t;        // wchar_t is 4 bytes here

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum : VARTYPE {
  VT_EMPTY = 0,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_BOOL = 11,
  VT_LPWSTR = 31,
};

// The first three fields are stored in the machine's (little-endian) order,
// so a GUID text's byte order is not its memory order: build keys from fields.
struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};

struct PROPERTYKEY {
  GUID fmtid;
  std::uint32_t pid;
};

struct PROPVARIANT {
  VARTYPE vt;
  std::uint16_t wReserved1;
  std::uint16_t wReserved2;
  std::uint16_t wReserved3;
  union {
    VARIANT_BOOL boolVal;
    std::int32_t lVal;
    float fltVal;
    WCHAR *pwszVal;
    std::uint64_t uhVal;
    struct {
      std::uint32_t cbSize;
      std::uint8_t *pBlobData;
    } blob;  // the widest member: it makes the value 16 bytes
  };
};

static_assert(sizeof(HRESULT) == 4 && sizeof(VARTYPE) == 2 && sizeof(VARIANT_BOOL) == 2);
static_assert(sizeof(WCHAR) == 2);
static_assert(sizeof(GUID) == 16 && alignof(GUID) == 4);
static_assert(offsetof(GUID, Data2) == 4 && offsetof(GUID, Data3) == 6 && offsetof(GUID, Data4) == 8);
static_assert(sizeof(PROPERTYKEY) == 20 && offsetof(PROPERTYKEY, pid) == 16);
static_assert(sizeof(void *) == 8, "the variant layout below is the 64-bit one");
static_assert(sizeof(PROPVARIANT) == 24 && alignof(PROPVARIANT) == 8);
static_assert(offsetof(PROPVARIANT, vt) == 0 && offsetof(PROPVARIANT, wReserved1) == 2 &&
              offsetof(PROPVARIANT, wReserved3) == 6);
static_assert(offsetof(PROPVARIANT, boolVal) == 8 && offsetof(PROPVARIANT, lVal) == 8 &&
              offsetof(PROPVARIANT, fltVal) == 8 && offsetof(PROPVARIANT, pwszVal) == 8 &&
              offsetof(PROPVARIANT, blob) == 8);

#pragma once

#include "common/Result.h"
#include "vault/SecureBuffer.h"
#include "vault/VaultError.h"

#include <functional>
#include <map>
#include <string>

namespace korvex::vault {

using Store = std::map<std::string, SecureBuffer, std::less<>>;
using Clients = std::map<std::string, Store, std::less<>>;

// The plaintext inside a vault file: clients by name, each with its records. Binary and length-prefixed rather than
// JSON so values never pass through a text encoder's ordinary heap buffers:
//   u32 clientCount, then per client: u32 nameLength, name, u32 recordCount,
//   then per record: u32 keyLength, key, u32 valueLength, value        (all integers little-endian)
class SnapshotCodec {
public:
    static Result<SecureBuffer, VaultError> encode(const Clients& clients);

    /// Every length is checked against what is left, so even a plaintext that passed authentication but came from
    /// a buggy writer cannot make the reader run past its buffer.
    static Result<Clients, VaultError> decode(const SecureBuffer& plaintext);
};

} // namespace korvex::vault

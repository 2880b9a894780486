#pragma once
// The symbol parameters of a decoded Aztec symbol, stored under AZTEC_EXTRA_METADATA.

namespace Barvik::Aztec {

/// An immutable record, shared between copies of a result.
class AztecResultMetadata final {
public:
    AztecResultMetadata(bool compact, int datablocks, int layers)
        : compact_(compact), datablocks_(datablocks), layers_(layers)
    {}

    /// A compact symbol (1-4 layers), else full-range (1-32 layers).
    bool Compact() const { return compact_; }
    /// Number of data code words.
    int Datablocks() const { return datablocks_; }
    /// Number of data layers.
    int Layers() const { return layers_; }

private:
    bool compact_;
    int datablocks_;
    int layers_;
};

} // namespace Barvik::Aztec

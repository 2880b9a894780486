#pragma once
// Typed options over a change-notifying hint dictionary.

#include "barvik/core/DecodeHintType.h"
#include "barvik/core/Event.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Barvik {

class DecodingOptions {
public:
    /// The hint dictionary; every mutating call forwards to the inner map and then raises
    /// ValueChanged, even when nothing actually changed. Its methods may be called from several
    /// threads at once (one options object may steer readers on several threads); what returns a
    /// reference into the map (iteration, the indexer, dictionary()) is for single-threaded use,
    /// and snapshot() is the thread-safe copy.
    class ChangeNotifyDictionary {
    public:
        using value_type = DecodeHints::value_type;

        /// Throws ArgumentException when the key is already present.
        void Add(DecodeHintType key, HintValue value);
        void Add(const value_type& item) { Add(item.first, item.second); }
        bool ContainsKey(DecodeHintType key) const;
        bool Contains(const value_type& item) const;
        std::vector<DecodeHintType> Keys() const;
        std::vector<HintValue> Values() const;
        bool Remove(DecodeHintType key);
        bool Remove(const value_type& item);
        bool TryGetValue(DecodeHintType key, HintValue& value) const;
        /// Indexer read; throws std::out_of_range for an absent key.
        const HintValue& operator[](DecodeHintType key) const { return inner_.at(key); }
        /// Indexer write.
        void set(DecodeHintType key, HintValue value);
        void Clear();
        void CopyTo(std::vector<std::pair<DecodeHintType, HintValue>>& array, size_t arrayIndex) const;
        size_t Count() const;
        bool IsReadOnly() const { return false; }
        DecodeHints::const_iterator begin() const { return inner_.begin(); }
        DecodeHints::const_iterator end() const { return inner_.end(); }

        /// The plain dictionary, as readers receive it.
        const DecodeHints& dictionary() const { return inner_; }
        /// A copy of the dictionary, taken under the lock.
        DecodeHints snapshot() const;

        Event<ChangeNotifyDictionary&>& ValueChanged() { return valueChanged_; }

    private:
        friend class DecodingOptions;
        void raise() { valueChanged_.invoke(*this); }

        mutable std::mutex mutex_;
        DecodeHints inner_;
        Event<ChangeNotifyDictionary&> valueChanged_;
    };

    /// Starts with USE_CODE_39_EXTENDED_MODE and RELAXED_CODE_39_EXTENDED_MODE set to true.
    DecodingOptions();
    DecodingOptions(const DecodingOptions&) = delete;
    DecodingOptions& operator=(const DecodingOptions&) = delete;

    ChangeNotifyDictionary& Hints() { return hints_; }
    const ChangeNotifyDictionary& Hints() const { return hints_; }
    /// Raised with this object after every change of Hints().
    Event<DecodingOptions&>& ValueChanged() { return valueChanged_; }

    bool TryHarder() const { return getFlag(DecodeHintType::TRY_HARDER); }
    void setTryHarder(bool value) { setFlag(DecodeHintType::TRY_HARDER, value); }
    bool PureBarcode() const { return getFlag(DecodeHintType::PURE_BARCODE); }
    void setPureBarcode(bool value) { setFlag(DecodeHintType::PURE_BARCODE, value); }
    std::optional<std::string> CharacterSet() const;
    void setCharacterSet(std::optional<std::string> value);
    std::optional<BarcodeFormatList> PossibleFormats() const;
    void setPossibleFormats(std::optional<BarcodeFormatList> value);
    bool UseCode39ExtendedMode() const { return getFlag(DecodeHintType::USE_CODE_39_EXTENDED_MODE); }
    void setUseCode39ExtendedMode(bool value) { setFlag(DecodeHintType::USE_CODE_39_EXTENDED_MODE, value); }
    bool UseCode39RelaxedExtendedMode() const { return getFlag(DecodeHintType::RELAXED_CODE_39_EXTENDED_MODE); }
    void setUseCode39RelaxedExtendedMode(bool value) { setFlag(DecodeHintType::RELAXED_CODE_39_EXTENDED_MODE, value); }
    bool ReturnCodabarStartEnd() const { return getFlag(DecodeHintType::RETURN_CODABAR_START_END); }
    void setReturnCodabarStartEnd(bool value) { setFlag(DecodeHintType::RETURN_CODABAR_START_END, value); }

private:
    bool getFlag(DecodeHintType key) const;
    void setFlag(DecodeHintType key, bool value);

    ChangeNotifyDictionary hints_;
    Event<DecodingOptions&> valueChanged_;
    Subscription relay_;
};

} // namespace Barvik

/*
 * Each getter and setter pair maps one typed property onto one key of hints_, so whatever a
 * property sets is what DataMatrixWriter later finds under that key.
 */
#include "barvik/datamatrix/DatamatrixEncodingOptions.h"

namespace Barvik::Datamatrix {

std::optional<Encoder::SymbolShapeHint> DatamatrixEncodingOptions::SymbolShape() const
{
    return EncodeHintLookup::optional<Encoder::SymbolShapeHint>(hints_, EncodeHintType::DATA_MATRIX_SHAPE);
}

void DatamatrixEncodingOptions::setSymbolShape(std::optional<Encoder::SymbolShapeHint> shape)
{
    EncodeHintLookup::setOptional(hints_, EncodeHintType::DATA_MATRIX_SHAPE, shape);
}

std::optional<Dimension> DatamatrixEncodingOptions::MinSize() const
{
    return EncodeHintLookup::optional<Dimension>(hints_, EncodeHintType::MIN_SIZE);
}

void DatamatrixEncodingOptions::setMinSize(std::optional<Dimension> size)
{
    EncodeHintLookup::setOptional(hints_, EncodeHintType::MIN_SIZE, std::move(size));
}

std::optional<Dimension> DatamatrixEncodingOptions::MaxSize() const
{
    return EncodeHintLookup::optional<Dimension>(hints_, EncodeHintType::MAX_SIZE);
}

void DatamatrixEncodingOptions::setMaxSize(std::optional<Dimension> size)
{
    EncodeHintLookup::setOptional(hints_, EncodeHintType::MAX_SIZE, std::move(size));
}

// The encodation stays a plain int here, matching the int type DataMatrixWriter looks up; a value
// of another type under this key is not used by the writer.
std::optional<int> DatamatrixEncodingOptions::DefaultEncodation() const
{
    return EncodeHintLookup::optional<int>(hints_, EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION);
}

void DatamatrixEncodingOptions::setDefaultEncodation(std::optional<int> encodation)
{
    EncodeHintLookup::setOptional(hints_, EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION, encodation);
}

} // namespace Barvik::Datamatrix

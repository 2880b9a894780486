#include "barvik/datamatrix/DatamatrixEncodingOptions.h"

namespace Barvik::Datamatrix {

std::optional<Encoder::SymbolShapeHint> DatamatrixEncodingOptions::SymbolShape() const
{
    return value<Encoder::SymbolShapeHint>(EncodeHintType::DATA_MATRIX_SHAPE);
}

void DatamatrixEncodingOptions::setSymbolShape(std::optional<Encoder::SymbolShapeHint> shape)
{
    setValue(EncodeHintType::DATA_MATRIX_SHAPE, shape);
}

std::optional<Dimension> DatamatrixEncodingOptions::MinSize() const
{
    return value<Dimension>(EncodeHintType::MIN_SIZE);
}

void DatamatrixEncodingOptions::setMinSize(std::optional<Dimension> size)
{
    setValue(EncodeHintType::MIN_SIZE, std::move(size));
}

std::optional<Dimension> DatamatrixEncodingOptions::MaxSize() const
{
    return value<Dimension>(EncodeHintType::MAX_SIZE);
}

void DatamatrixEncodingOptions::setMaxSize(std::optional<Dimension> size)
{
    setValue(EncodeHintType::MAX_SIZE, std::move(size));
}

std::optional<int> DatamatrixEncodingOptions::DefaultEncodation() const
{
    return value<int>(EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION);
}

void DatamatrixEncodingOptions::setDefaultEncodation(std::optional<int> encodation)
{
    setValue(EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION, encodation);
}

} // namespace Barvik::Datamatrix

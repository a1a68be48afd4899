#pragma once
// Data types of parameters and fields, numbered as the ERP's database component numbers them:
// the codes are stored in label parameter tables, so they must keep these values.

namespace db {

enum FieldType : int {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBlob = 15,
    ftMemo = 16,
};

inline bool isDateType(FieldType t) {
    return t == ftDate || t == ftTime || t == ftDateTime;
}
inline bool isNumericType(FieldType t) {
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftFloat || t == ftCurrency || t == ftBCD;
}

}  // namespace db

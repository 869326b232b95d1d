#pragma once

#include "platform/sys/file_error.h"

namespace db {

// Any failure of the table files: I/O, a damaged or foreign file, a bad request.
class DbError : public sys::FileError {
public:
    using FileError::FileError;
};

// A file whose bytes do not make a valid table, index or blob file.
class CorruptFileError : public DbError {
public:
    using DbError::DbError;
};

// A key that the table already holds (insert or update on a keyed table).
class KeyViolation : public DbError {
public:
    using DbError::DbError;
};

} // namespace db

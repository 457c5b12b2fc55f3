#pragma once
// Stored password forms and user files for the login tests.
#include "app/core/util/PasswordCodec.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace logintest {

inline QByteArray StoredForm(const char* password)
{
    char form[kPasswordBufferSize] = {};
    EXPECT_TRUE(EncryptPassword(password, form, sizeof form));
    return QByteArray(form);
}

// A userinfo.xml of a system manager with every right.
inline QByteArray UserInfo(const char* name, const char* password)
{
    return "<?xml version=\"1.0\" ?>\n<Userinfo UserName=\"" + QByteArray(name) +
           "\" PicturePath=\"\" UserPhone=\"\" UserPassword=\"" + StoredForm(password) +
           "\" UserID=\"1\" UserType=\"1\" UserPower=\"255\" />\n";
}

}  // namespace logintest

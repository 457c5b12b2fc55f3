#pragma once
// Numbers and text keys of the user management page, shared by the page and its tests.
#include <cstddef>

namespace users {

inline constexpr int kRightCount = 8;
// Longest user name in UTF-8 bytes.
inline constexpr size_t kMaxNameBytes = 63;
// Longest picture path the record holds.
inline constexpr size_t kMaxPicturePathBytes = 255;
// Item data role of the device tree's node records.
inline constexpr int kNodeRole = 33;
inline constexpr int kNodeGroup = 0;
inline constexpr int kNodeDevice = 1;

inline constexpr const char* kPromptTitleKey = "System.Prompt";
inline constexpr const char* kPasswordWrongKey = "Tip.Please make sure the input password is right!";
inline constexpr const char* kNameMissingKey = "Tip.Please input the user name!";
inline constexpr const char* kUserExistsKey = "Tip.The user exists,please change another name!";
inline constexpr const char* kSelectUserKey = "Tip.Please select one user!";
inline constexpr const char* kManagerUndeletableKey = "Tip.Administrator can't be deleted!";
inline constexpr const char* kDeleteQuestionKey = "Tip.Are you sure to delete the user :";
inline constexpr const char* kNoUsersFolderKey = "Tip.Can't find the user!";
inline constexpr const char* kSaveFailedKey = "Tip.Save failed!";
inline constexpr const char* kDeleteRefusedKey = "Tip.Delete failed!";
inline constexpr const char* kPictureTooLongKey = "Tip.The picture path is too long!";
inline constexpr const char* kAddLogKey = "User.Add user";
inline constexpr const char* kEditLogKey = "User.Edit user";
inline constexpr const char* kDeleteLogKey = "User.Del user";
inline constexpr const char* kNormalUserKey = "User.Normal user";
inline constexpr const char* kSystemManagerKey = "User.System manager";

}  // namespace users

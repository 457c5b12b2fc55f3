#pragma once
// The node record every device tree attaches to its items under item data role 33, and the item
// that owns it. A record lives exactly as long as its item; the process keeps a set of the live
// ones, so a value read from a drag or a foreign model is checked before it is dereferenced.
#include <QStandardItem>

#include <cstdint>

class QModelIndex;

struct TREE_NODE_INFO {
    int32_t type;  // 0 group, 1 device, 2 channel; other trees add further codes
    int32_t id;    // group id, or device id for device and channel nodes
    int32_t channel;
    int32_t video;  // 1 video channel, 0 alarm channel (list-mode trees only)
    int32_t reserved;
    char address[256];
    int32_t port;
    void* item;
};

namespace treenode {

// The user role of the tree's first design (32) plus 1; Qt 6 moved its own user role to 256, so
// the number is spelt out: every tree and drop target of the program reads 33.
inline constexpr int kNodeRole = 33;
inline constexpr int kTypeLetterRole = 42;
inline constexpr int kDragObjectRole = 5;
inline constexpr int kNodeGroup = 0;
inline constexpr int kNodeDevice = 1;
inline constexpr int kNodeChannel = 2;
inline constexpr int kDeviceTypeDecoder = 4;  // DevType of the devices listed apart ("D", bit 2)
inline constexpr const char* kLetterGroup = "R";
inline constexpr const char* kLetterDevice = "E";
inline constexpr const char* kLetterDecoder = "D";
inline constexpr const char* kLetterChannel = "C";
inline constexpr int kItemType = QStandardItem::UserType + 33;

// True while `record` is the node record of a live item of this process.
bool IsLiveRecord(const void* record);
// For trees whose items own their records themselves: the record joins the live set with its
// item and leaves it before it is freed.
void AddLiveRecord(const void* record);
void RemoveLiveRecord(const void* record);
// The live record a role-33 value names, or null (no value, a bad value, a freed record).
TREE_NODE_INFO* RecordFromValue(const QVariant& value);
TREE_NODE_INFO* RecordOf(const QModelIndex& index);
// Fast path for items of our own trees; falls back to the checked role-33 read.
TREE_NODE_INFO* RecordOf(const QStandardItem* item);

}  // namespace treenode

// A tree item that allocates its node record zero-filled and frees it with itself.
class CTreeNodeItem : public QStandardItem {
public:
    CTreeNodeItem(int type, int id, int channel = 0, int video = 0);
    ~CTreeNodeItem() override;
    CTreeNodeItem(const CTreeNodeItem&) = delete;
    CTreeNodeItem& operator=(const CTreeNodeItem&) = delete;

    int type() const override { return treenode::kItemType; }
    TREE_NODE_INFO* node() const { return m_node; }

private:
    TREE_NODE_INFO* m_node;
};

#pragma once
// A tool button that shows one picture of the icon file, as its icon or as its background.
#include <QToolButton>

class CPictureIcon : public QToolButton {
public:
    explicit CPictureIcon(QWidget* parent = nullptr);

    // Shows the picture of "Mosaro/<name>" in icons folder + "/" + fileName.
    void loadIcon(const QString& name, bool background, const QString& fileName);
    // The name last loaded.
    const QString& IconName() const { return m_iconName; }

private:
    QString m_iconsFolder;
    QString m_iconName;
};

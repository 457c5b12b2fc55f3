#pragma once
// A list of drive paths, kept free of duplicates, with its small XML file:
// <DrivesInfo><Drive FilePath="..."/>...</DrivesInfo>.
#include <QString>
#include <QStringList>

class TiXmlDocument;

class CXmlDrivesInfo {
public:
    // 0, -101 (null path), -102 (not loaded: the list stays), -201 (no root), -202 (a Drive
    // without FilePath: the paths before it stay).
    int LoadFile(const char* path);
    // 0, -101 (null path), -102 (not written).
    int SaveFile(const char* path) const;

    int ReadXml(const TiXmlDocument& doc);
    int WriteXml(TiXmlDocument& doc) const;

    bool AddDrive(const QString& path);
    bool HasDrive(const QString& path) const;
    void RemoveDrive(const QString& path);

    int FirstDrive(QString& path);
    int NextDrive(QString& path);

private:
    QStringList m_paths;
    int m_cursor = 0;
};

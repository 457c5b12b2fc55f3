#pragma once
// The library's process-wide skin: resource folders beside the program, the grid's sizes, colours
// and style sheets from OEMStyle.conf, and lookups of button pictures and PTZ cursors.
#include <QColor>
#include <QString>

class QSettings;

class CUiStyleConfig {
public:
    // Built (and the skin files read) on the first call after start or after a release.
    static CUiStyleConfig* GetInstance();
    static void ReleaseInstance();
    // Rebuilds the process-wide skin from another program folder (tests use skins of their own).
    static CUiStyleConfig* ReplaceInstance(const QString& programFolder);

    // Reads the skin beside `programFolder`; GetInstance passes the application's folder.
    explicit CUiStyleConfig(const QString& programFolder);

    QString GetResourcePath() const { return m_resourcePath; }
    // A text of resources folder + "/" + fileName; empty when the file or key is missing.
    QString GetStyleValue(const QString& key, const QString& fileName) const;
    // A QToolButton style sheet from the Normal, Hover, Check and Disable pictures of a group.
    QString GetButtonStyleSheet(const QString& group, bool hideMenuIndicator, const QString& fileName) const;
    // The icons folder for an empty name, else the picture file of "PTZ/<name>".
    QString GetPtzCursorPath(const QString& name) const;

    // Written only by construction; the widgets read them directly.
    QString m_iconsPath;
    QString m_resourcePath;
    QString m_buttonsPath;
    QString m_barStyle;
    QString m_titleStyle;
    QString m_widgetStyle;
    QColor m_flushColor;
    int m_barPlace;
    int m_barHeight;
    int m_contentSpace;
    int m_stopBtnHeight;
    int m_stopBtnMaxWidth;
    int m_stopBtnMinWidth;
    int m_oneScreenBtnHeight;
    int m_oneScreenBtnWidth;
    int m_oemType = 0;

private:
    void ReadBarValues();
    void ReadWidgetValues();
};

// Sets red, green and blue of `color` from "r:g:b"; alpha is kept. An empty text or one without
// a colon after its first character leaves the colour unchanged.
void ParseColorString(const QString& text, QColor& color);

// A skin text of an INI file. Qt splits an unquoted value at commas into a list; style sheets
// hold "rgb(1,2,3)", so the list is joined back.
QString MosaroSkinText(const QSettings& file, const QString& key);

#pragma once

#include "AssetBundle.h"

#include <QWebEngineUrlSchemeHandler>
#include <memory>

namespace korvex::framework {

/// Serves the embedded bundle to every page of the app origin.
class AssetSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    AssetSchemeHandler(std::shared_ptr<const AssetBundle> bundle, QObject* parent = nullptr);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    std::shared_ptr<const AssetBundle> m_bundle;
};

} // namespace korvex::framework

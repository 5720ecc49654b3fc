#include "online/online_server.h"

namespace vd::online {

struct OnlineServer::Impl {
    explicit Impl(TData& d) : data(d) {}
    TData& data;
    ServerBinding binding;
    bool active = false;
};

OnlineServer::OnlineServer(TData& data, QObject* parent) : QObject(parent), impl_(std::make_unique<Impl>(data)) {}

OnlineServer::~OnlineServer() { stop(); }

bool OnlineServer::start(const ServerBinding& binding, QString* error) {
    impl_->binding = binding;
    if (error) *error = QStringLiteral("not available");
    return false;
}

void OnlineServer::stop() { impl_->active = false; }

bool OnlineServer::active() const { return impl_->active; }

const ServerBinding& OnlineServer::binding() const { return impl_->binding; }

int OnlineServer::takeRequestCount() { return 0; }

QString InternetLabelText(const ServerBinding& binding, bool active) {
    QString text = QStringLiteral("Internet module on. ") + binding.address + QLatin1Char(':') +
                   QString::number(binding.port);
    if (!active) text += QStringLiteral(" not connected");
    return text;
}

}  // namespace vd::online

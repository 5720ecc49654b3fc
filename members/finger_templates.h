#pragma once
// The fingerprint templates of the built-in matching (table FingerTemplates), kept with the
// member they belong to. A template is biometric data: it is stored only sealed with this
// installation's key (SecretStore), opened only to hand it to the matcher, deleted with the
// member, and its bytes are never written to a log.
#include <QByteArray>
#include <vector>

namespace vd {

class SecretStore;
class TData;

struct FingerTemplate {
    int memberNumber = 0;
    QByteArray data;  // the matcher's template, opened
};

// Seals the template with `store` and appends it for the member. Throws SecretStoreError when
// the key cannot be used; nothing is stored then.
void StoreFingerTemplate(const TData& data, SecretStore& store, int memberNumber, const QByteArray& tmpl);
// Every template that opens with `store`; a row sealed with another key is left out.
std::vector<FingerTemplate> ReadFingerTemplates(const TData& data, SecretStore& store);
bool HasFingerTemplates(const TData& data, int memberNumber);
// Forgets the member's templates (his fingers removed, or the member deleted).
void DeleteFingerTemplates(const TData& data, int memberNumber);

}  // namespace vd

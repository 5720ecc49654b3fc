#include "settings/ui/code_tables_frame_module.h"

#include "core/frame/frame_commands.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "members/ui/company_page.h"
#include "members/ui/member_page.h"
#include "settings/code_lists.h"
#include "settings/ui/code_table_forms.h"
#include "settings/ui/federation_list_import_form.h"
#include "settings/ui/product_import_form.h"

namespace vd {

void CodeTablesFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    TfrmMain* owner = &frame;
    context.commands.setHandler(QStringLiteral("sbEdCountries"), [&data, owner] { ShowCountries(data, owner); });
    context.commands.setHandler(QStringLiteral("msHolidays"), [&data, owner] { ShowHolidays(data, owner); });
    // The Multiclub page of the general settings opens the clubs list through this command.
    context.commands.setHandler(QStringLiteral("btClubs"), [&data, owner] { ShowClubs(data, owner); });
    // The Companies page's plain boxes: their lists, and the province box's Delete key that prunes it.
    CompanyWindowHooks& company = data.hooks().get<CompanyWindowHooks>();
    company.codeValues = [](TData& d, const QString& box) {
        const std::optional<CodeList> list = CodeListOfBox(box);
        return list ? ComboValues(d, *list) : QStringList();
    };
    company.deleteProvince = [](TData& d, const QString& text) { return DeleteComboValueFromTable(d, CodeList::Province, text); };
    // The linked members' import of the federation's member list.
    company.importMemberList = [&data](QWidget* owner, const QString& file, int number) {
        ShowFederationListImport(data, owner, file, number);
    };
    company.openProductImport = [&data](QWidget* owner, int supplier) { ShowProductImport(data, supplier, owner); };
    TMemberPage* page = frame.findChild<TMemberPage*>();
    if (!page) return;
    page->setLookupListEditor([&data, page](const QString& button) {
        if (button == QLatin1String("sbEdStatus")) ShowMemberStatuses(data, page);
        else ShowInfoMessage(501);  // the professions' editor is not part of this version
    });
    // The box picks its table from the fixed list; its text is only ever a value.
    page->setComboListEditor([&data](const QString& box, bool add, const QString& text) -> std::optional<QStringList> {
        const std::optional<CodeList> list = CodeListOfBox(box);
        if (!list) return std::nullopt;
        return add ? AddComboValueToTable(data, *list, text) : DeleteComboValueFromTable(data, *list, text);
    });
}

}  // namespace vd

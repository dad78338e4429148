/*
 * Builds the tabs for e-mail, Farmácia Popular, SNGPC, remote backup and automatic login. The
 * first four are plain forms: fields named after row columns are laid into a grid, and Fim closes
 * the layout. The login tab also reacts while the screen is open: its box enables the user and
 * password fields, and entering the tab reads the user list from the database again. That refill
 * must end by showing the saved login, since clearing the list loses the selection.
 */
#include "nfe/CamposParametrosNFE.h"
#include "nfe/PaginasParametrosNFE.h"
#include "nfe/uFrmParametrosNFE.h"
#include "platform/ui/Guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

using tulvar::ui::connectGuarded;

namespace {

// Not for every yes/no choice: email_ssl keeps "0" and "1" under the same captions, so this list
// would store the wrong values there.
const QList<QPair<const char*, const char*>> kSimNao = {{"Sim", "S"}, {"Não", "N"}};

// Call it after the last field. The row after the last one and the third column take the spare
// space, which holds the fields at the top left; a count taken earlier would stretch a row that a
// later field then uses.
void Fim(QGridLayout* g) {
    g->setRowStretch(g->rowCount(), 1);
    g->setColumnStretch(2, 1);
}

} // namespace

void MontaEmailNFE(TFrmParametrosNFE& t, QWidget* pagina) {
    TMontadorParametros m = t.Montador();
    auto* g = new QGridLayout(pagina);
    Adiciona(g, "Servidor SMTP", m.texto("email_host", 60));
    Adiciona(g, "Porta", m.texto("email_port", 9, true));
    Adiciona(g, "Usuário", m.texto("email_user", 60));
    Adiciona(g, "Senha", m.senha("email_pass", 32));
    // "Sim" is kept as "0" and "Não" as "1", the reverse of a usual flag, so reading the column as
    // a boolean would invert the answer.
    Adiciona(g, "", m.radio("email_ssl", "Exige Autenticação", {{"Sim", "0"}, {"Não", "1"}}, 2));
    Adiciona(g, "Assunto", m.texto("email_assunto", 50), 1);
    Adiciona(g, "Mensagem do Email", m.memo("email_mensagem", 255), 1);
    Adiciona(g, "", m.check("email_permitealterar_assunto", "Permite Alterar o Assunto ao Enviar NFE"), 1);
    Adiciona(g, "", m.check("email_permitealterar_mensagem", "Permite Alterar a mensagem ao Enviar NFE"), 1);
    Adiciona(g, "",
             m.check("ENVIAR_NFE_AUTOMATICAMENTE", "Enviar o XML e o PDV automaticamente ao transmitir a NFe",
                     {}, {}, "enviar_nfe_automaticamente"),
             1);
    Fim(g);
}

void MontaFarmaciaPopularNFE(TFrmParametrosNFE& t, QWidget* pagina) {
    TMontadorParametros m = t.Montador();
    auto* g = new QGridLayout(pagina);
    Adiciona(g, "", m.radio("farmaciapopular_modo", "Modo", {{"Produção", "P"}, {"Homologação", "H"}}, 2));
    Adiciona(g, "Usuário", m.texto("farmaciapopular_usuario", 30));
    Adiciona(g, "Senha", m.senha("farmaciapopular_senha", 8));
    Fim(g);
}

void MontaSNGPCNFE(TFrmParametrosNFE& t, QWidget* pagina) {
    TMontadorParametros m = t.Montador();
    auto* g = new QGridLayout(pagina);
    Adiciona(g, "Responsável Técnico", Maiusculo(m.texto("responsavel", 50)));
    Adiciona(g, "",
             Linha({{"CPF Responsavel Técnico", m.texto("cpf_responsavel", 18)},
                    {"", m.texto("cf_responsavel", 9, true)}}));
    Adiciona(g, "Representante Legal", Maiusculo(m.texto("representante_legal", 50)));
    Adiciona(g, "Email Representante Legal", Maiusculo(m.texto("email_representante_legal", 50)));
    Adiciona(g, "Email Transmissão", m.texto("email_transmissao", 50));
    Adiciona(g, "Senha Transmissão", m.senha("senha_transmissao", 8));
    Adiciona(g, "Senha Inventário", m.senha("senha_inventario", 10));
    // The letters match those of farmaciapopular_modo though the options stand in another order;
    // the value counts, not the position.
    Adiciona(g, "", m.radio("sngpc_ambiente", "Ambiente", {{"Homologação", "H"}, {"Produção", "P"}}, 2), 1);
    // Set by the inventory and transmission screens: shown only.
    QWidget* situacao =
        m.radio("situacao_inventario", "Situação Inventário", {{"Aberto", "A"}, {"Fechado", "F"}}, 2);
    // Disabling stops the user's clicks, but the group is still built on its column like the
    // others, so it can show what the row holds.
    situacao->setEnabled(false);
    Adiciona(g, "", situacao, 1);
    QWidget* confirmado = m.radio("inventario_confirmado", "Confirmado?", kSimNao, 2);
    confirmado->setEnabled(false);
    Adiciona(g, "", confirmado, 1);
    Fim(g);
}

void MontaBackupRemotoNFE(TFrmParametrosNFE& t, QWidget* pagina) {
    TMontadorParametros m = t.Montador();
    auto* g = new QGridLayout(pagina);
    Adiciona(g, "Usuário", m.texto("backup_usuario", 45));
    Adiciona(g, "Senha", m.senha("backup_senha", 45));
    Adiciona(g, "Pasta Onde Serão Salvos os Backups",
             CampoPasta(t, "backup_caminho", 255, "Pasta Onde Serão Salvos os Backups"));
    Adiciona(g, "Pasta Onde o Banco de Dados Foi Instalado",
             CampoPasta(t, "caminho_postgres", 255, "Pasta Onde o Banco de Dados Foi Instalado"));
    auto* exporta = new QGroupBox(QStringLiteral("Exportação de Dados para Servidor Remoto"));
    auto* ge = new QGridLayout(exporta);
    Adiciona(ge, "IP ou Nome do Servidor", m.texto("exportadados_servidor", 100));
    Adiciona(ge, "", m.check("PRODUTOS_ONLINE", "Receber Produtos Online", {}, {}, "produtos_online"));
    Adiciona(g, "", exporta, 1);
    Fim(g);
}

// The users of the login component, in login order, refilled each time the tab is entered.
void ListaUsuariosAutoLogin(TFrmParametrosNFE& t, QComboBox* usuarios) {
    // The list takes the second column, index 1, which is the login name; that name, not the
    // user's number, is what the combo box offers.
    const auto r =
        t.conexao().exec(QStringLiteral("SELECT uciduser, uclogin FROM uctabusers order by uclogin"));
    {
        // Clearing and refilling move the combo's current item and would send change signals, as
        // if the user had picked another login. The inner block ends the silence before the saved
        // value is shown.
        const QSignalBlocker b(usuarios);
        usuarios->clear();
        for (int i = 0; i < r.rows(); ++i)
            usuarios->addItem(r.text(i, 1));
    }
    // Selects the saved login again; it has to run after the items exist.
    t.Vinculos.Mostra(&t.ParametrosNFE, QStringLiteral("autologin_userlogin"));
}

void MontaLoginAutomaticoNFE(TFrmParametrosNFE& t, QWidget* pagina) {
    TMontadorParametros m = t.Montador();
    auto* g = new QGridLayout(pagina);
    QCheckBox* autologin = m.check("autologin", "Fazer Login Automaticamente");
    Adiciona(g, "", autologin);
    // Starts empty and is filled by ListaUsuariosAutoLogin when the tab is entered.
    QComboBox* usuarios = m.lista("autologin_userlogin", {});
    usuarios->setMinimumWidth(180);
    QLineEdit* senha = m.senha("autologin_usersenha", 15);
    Adiciona(g, "Usuário", usuarios);
    Adiciona(g, "Senha", senha);
    Fim(g);
    // A flag with no value counts as off, so both fields start disabled on a row that never set
    // it. The state comes from the row and not from the box, so the row must already be updated
    // when toggled arrives here.
    const auto segue = [&t, usuarios, senha] {
        const bool ligado = t.ParametrosNFE.flag(QStringLiteral("autologin")).value_or(false);
        usuarios->setEnabled(ligado);
        senha->setEnabled(ligado);
    };
    // The same function serves the load and the click, so the fields agree with the box before the
    // user touches it.
    t.AoCarregar(segue);
    connectGuarded(autologin, &QCheckBox::toggled, pagina, segue);
    // The page may lie deeper inside a tab, so ancestry is tested and not equality. A widget is
    // not its own ancestor in Qt, so the list is filled only if the page sits within the tab's
    // widget. The first test covers a tab control with no current page.
    connectGuarded(t.Abas, &QTabWidget::currentChanged, pagina, [&t, pagina, usuarios](int) {
        if (t.Abas->currentWidget() && t.Abas->currentWidget()->isAncestorOf(pagina))
            ListaUsuariosAutoLogin(t, usuarios);
    });
}

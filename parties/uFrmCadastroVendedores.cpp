/*
 * Runs the salesperson register, where one save covers the row, its passwords and its link to a
 * user login. salvarClick checks the login and any change of manager rights first, then lets the
 * base save, which calls back into ChecaGravacao and GravaExtras; a login created there is
 * remembered in criado_ and selected afterwards. mostrado_ keeps the row last shown as the
 * baseline for the manager check. The hours grid works the other way round from the boxes: it is
 * enabled while they are locked.
 */
#include "parties/uFrmCadastroVendedores.h"

#include "parties/CadastroVendedores.h"
#include "parties/GradeHorasVendedor.h"
#include "platform/ui/Guard.h"
#include "platform/users/UserControl.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"
#include "shell/uFrmMenuLogin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace tulvar;

TFrmCadastroVendedores* FrmCadastroVendedores = nullptr;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}

DeclaracaoCadastro declaracaoVendedores() {
    DeclaracaoCadastro d;
    d.caption = S("Cadastro De Vendedores");
    d.tabela = S("vendedores");
    d.campos = CamposVendedor();
    d.skin = DeclaracaoCadastro::Skin::ComAtualizacao;
    d.passoMascaras = false; // the masks are designed
    return d;
}

// Picks the component passed in, or else the main window's. With neither, it throws during member
// initialisation, so no form is constructed. The form keeps a reference, so the component must
// outlive it.
users::UserControl& ucDoPrograma(users::UserControl* uc) {
    if (uc)
        return *uc;
    if (!FrmMenu)
        throw Failure(S("O cadastro de vendedores precisa da janela principal."));
    return FrmMenu->UserControl();
}
} // namespace

TFrmCadastroVendedores::TFrmCadastroVendedores(QWidget* parent, db::Connection* conexao,
                                               users::UserControl* uc)
    : TFrmCadastroExtras(declaracaoVendedores(), parent, conexao), uc_(ucDoPrograma(uc)) {
    setObjectName(S("FrmCadastroVendedores"));
    // Must precede the connections below: it creates loginPDV, cxPageControl1 and GrupoGrade,
    // which they use.
    montaPaginas();
    move(0, 0);
    // Without a main window the consent is denied and opening the users register does nothing.
    AutorizacaoGerente = [] { return FrmMenu ? FrmMenu->VerficaUsuarioGerente() : false; };
    AbreCadastroUsuarios = [] {
        if (FrmMenu)
            CadastroDeUsuriosClick(*FrmMenu);
    };
    // textChanged also fires on setText, so the copy on the PDV page follows logins filled in by
    // code as well as typed ones.
    QLineEdit* login = editor(S("login"));
    ui::connectGuarded(login, &QLineEdit::textChanged, this,
                       [this](const QString& t) { loginPDV->setText(t); });
    // activated reports choices made by the user, not setCurrentIndex, so refilling or resetting
    // the list does not start the link check.
    ui::connectGuarded(lookup(S("ucuserid")), &QComboBox::activated, this,
                       [this] { ucuseridPropertiesEditValueChanged(); });
    // The grid follows the inner page shown (cxPageControl1PageChanging).
    ui::connectGuarded(cxPageControl1, &QTabWidget::currentChanged, this, [this] {
        if (!editando())
            GrupoGrade->AtualizaGrade();
    });
    AbreConsultas();
}

void TFrmCadastroVendedores::AbreConsultas() {
    // PesUsuario: the logins of the component; the first item ties none.
    QComboBox* lista = lookup(S("ucuserid"));
    // The choice is remembered by its data, not its position, since a refill can move the logins.
    const QVariant escolhido = lista->currentData();
    const QSignalBlocker b(lista);
    lista->clear();
    lista->addItem(QString(), QVariant());
    for (const LoginUsuario& l : LoginsUsuarios(conexao()))
        lista->addItem(l.login, QString::number(l.id));
    // Ids are stored as strings, so every search must use a string too. If the earlier login is
    // gone, findData gives -1 and nothing is selected.
    lista->setCurrentIndex(escolhido.isValid() ? lista->findData(escolhido) : -1);
}

bool TFrmCadastroVendedores::usuarioPrivilegiado() const {
    const auto& u = uc_.UsuarioAtual();
    return u && u->privilegiado;
}

void TFrmCadastroVendedores::mostraNovo() {
    const ValoresVendedor novo = ValoresNovoVendedor();
    extras.mostra(novo);
    // Ticks the declared check boxes from the defaults; marcacao returns null for columns that
    // have none, and those are skipped.
    for (auto it = novo.cbegin(); it != novo.cend(); ++it)
        if (QCheckBox* m = marcacao(it.key()))
            m->setChecked(it.value().toString() == u"true");
    senha->clear();
    senhafp->clear();
}

void TFrmCadastroVendedores::incluirClick() {
    TFrmCadastroExtras::incluirClick();
    mostraNovo();
    cxPageControl1->setCurrentWidget(PaginaGeral);
    editor(S("nome"))->setFocus();
}

void TFrmCadastroVendedores::alterarClick() {
    TFrmCadastroExtras::alterarClick();
    if (!editando())
        return;
    cxPageControl1->setCurrentWidget(PaginaGeral);
    editor(S("nome"))->setFocus();
}

void TFrmCadastroVendedores::excluirClick() {
    ExcluiComRecusa(S("Não É Possível Excluir Este Registro !"));
}

void TFrmCadastroVendedores::ucuseridPropertiesEditValueChanged() {
    QComboBox* lista = lookup(S("ucuserid"));
    const auto id = IdUsuarioVinculado(lista->currentData());
    if (!editando() || !id)
        return;
    // A record being inserted has no code yet, so none is passed. A free login is copied into the
    // login box; one tied to another salesperson sends the list back to its blank first item.
    switch (VinculoDoLogin(conexao(), *id, inserindo() ? std::nullopt : codigoAtual())) {
    case VinculoLogin::Livre:
        editor(S("login"))->setText(lista->currentText());
        break;
    case VinculoLogin::OutroVendedor:
        Alerta(S("Usuário já esta vinculado a outro vendedor, Impossível continuar!"));
        lista->setCurrentIndex(0);
        break;
    case VinculoLogin::EsteVendedor:
        break;
    }
}

void TFrmCadastroVendedores::salvarClick() {
    Valores depois = valoresDosControles();
    extras.grava(depois);
    // An insertion is compared with an empty row, so the manager check has no earlier values to
    // rely on. A privileged user is not asked for consent.
    const auto codigo = inserindo() ? std::nullopt : codigoAtual();
    const QString login = depois.value(S("login")).toString().trimmed();
    const QString aviso =
        ConfereLoginVendedor(conexao(), uc_, codigo, login, IdUsuarioVinculado(depois.value(S("ucuserid"))));
    if (!aviso.isEmpty()) {
        Alerta(aviso);
        return;
    }
    // Who may authorise protected operations changes only with a manager's consent, asked
    // before anything is written.
    if (MudaGerencia(inserindo() ? Valores() : mostrado_, depois) && !usuarioPrivilegiado() &&
        !AutorizacaoGerente())
        return;
    // Reset first, so that a value found after the save can only come from this one, set by
    // GravaExtras.
    criado_.reset();
    TFrmCadastroExtras::salvarClick();
    // Still editing means the save did not complete, so the steps below are skipped.
    if (editando())
        return;
    // The list is refilled before the search, or the new login would not be in it. mostrado_ is
    // then brought into line with the link.
    AbreConsultas();
    if (criado_) {
        QComboBox* lista = lookup(S("ucuserid"));
        lista->setCurrentIndex(lista->findData(QString::number(*criado_)));
        mostrado_.insert(S("ucuserid"), QString::number(*criado_));
        AbreCadastroUsuarios();
    }
    GrupoGrade->AtualizaGrade();
}

QString TFrmCadastroVendedores::ChecaGravacao(Valores& valores) {
    TFrmCadastroExtras::ChecaGravacao(valores);
    // The PDV password box is emptied whenever a record is shown, so the column is added only when
    // the helper returns a hash. senhafp is shown with its stored value, so an empty box there
    // writes null.
    if (const auto hash = SenhaPdvParaGravar(senha->text()))
        valores.insert(S("senha"), *hash);
    valores.insert(S("senhafp"), senhafp->text().isEmpty()
                                     ? QVariant()
                                     : QVariant(SenhaProgramaParaGravar(senhafp->text())));
    return QString();
}

void TFrmCadastroVendedores::GravaExtras(Valores& gravado) {
    // In the row's own transaction: a failure leaves neither the row nor a new login behind.
    const qint64 codigo = gravado.value(S("codigo")).toString().toLongLong();
    criado_ = GravaLoginVendedor(conexao(), uc_, codigo, gravado.value(S("login")).toString().trimmed(),
                                 gravado.value(S("nome")).toString(),
                                 IdUsuarioVinculado(gravado.value(S("ucuserid"))));
}

void TFrmCadastroVendedores::MostraRegistro(const Valores& valores) {
    mostrado_ = valores;
    TFrmCadastroExtras::MostraRegistro(valores);
    senha->clear();
    senhafp->setText(SenhaProgramaGravada(valores.value(S("senhafp")).toString()));
    if (!editando())
        GrupoGrade->AtualizaGrade();
}

void TFrmCadastroVendedores::ControlesLiberados(bool livre) {
    TFrmCadastroExtras::ControlesLiberados(livre);
    senha->setReadOnly(!livre);
    senhafp->setReadOnly(!livre);
    // The grid is locked during an edit, matching its callback, which then reports no employee.
    if (livre)
        GrupoGrade->setEnabled(false);
    else
        GrupoGrade->setEnabled(true);
}

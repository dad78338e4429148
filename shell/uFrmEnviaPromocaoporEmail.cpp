/*
 * Collects the data for a promotional mail and hands it to the main window for sending. The radio
 * buttons and the month choose which query DestinatariosPromocao runs; its joined address list
 * goes with subject, text and attachment paths to menu_.EnviaEmail. The form opens through
 * AbreEnviaPromocaoEmail, and its first show fills in the default subject and text.
 */
#include "shell/uFrmEnviaPromocaoporEmail.h"

#include "platform/db/Connection.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "shell/RegistroTelas.h"
#include "shell/TelasAgendaEmail.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFrmEnviaPromocaoEmail* FrmEnviaPromocaoEmail = nullptr;

// The two queries differ in more than the month: only the general one filters on the address text,
// so the loop below must drop blanks for both. With rows "A", "  " and "B" the result is "A;B". If
// rows exist but all addresses are blank, the result is an empty string, which is a value and not
// nullopt.
std::optional<QString> DestinatariosPromocao(tulvar::db::Connection& c, bool aniversariantes, int mes) {
    const auto r =
        aniversariantes
            ? c.exec(
                  QStringLiteral("select nome, email, nascimento from clientes where email is not null and "
                                 "nascimento is not null and EXTRACT(MONTH FROM nascimento) = :nMes"),
                  {{QStringLiteral("nMes"), mes}})
            : c.exec(QStringLiteral(
                         "select nome, email from clientes where email is not null and email <> :vazio"),
                     {{QStringLiteral("vazio"), QStringLiteral(" ")}});
    if (r.rows() == 0)
        return std::nullopt;
    QStringList enderecos;
    for (int i = 0; i < r.rows(); ++i)
        if (const QString e = r.text(i, QStringLiteral("email")); !e.trimmed().isEmpty())
            enderecos << e;
    return enderecos.join(QLatin1Char(';'));
}

// menu_ is kept as a reference, so the main window must outlive this form.
TFrmEnviaPromocaoEmail::TFrmEnviaPromocaoEmail(TFrmMenu& menu, QWidget* parent)
    : QWidget(parent), menu_(menu) {
    setObjectName(QStringLiteral("FrmEnviaPromocaoEmail"));
    setWindowTitle(QStringLiteral("Enviar Promoção por Email"));
    auto* v = new QVBoxLayout(this);
    auto* banner = new QLabel(QStringLiteral("Enviar Promoção por Email"), this);
    banner->setObjectName(QStringLiteral("banner"));
    banner->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; padding: 8px;"));
    v->addWidget(banner);

    auto* para = new QHBoxLayout;
    para->addWidget(new QLabel(QStringLiteral("Enviar Para"), this));
    TodosClientes = new QRadioButton(QStringLiteral("Todos os Clientes"), this);
    Aniversariantes = new QRadioButton(QStringLiteral("Aniversariantes"), this);
    RbPara = new QButtonGroup(this);
    RbPara->setObjectName(QStringLiteral("RbPara"));
    // The ids carry meaning: checkedId() == 1 is how the form recognises the birthday choice, both
    // when enabling the month and when sending.
    RbPara->addButton(TodosClientes, 0);
    RbPara->addButton(Aniversariantes, 1);
    TodosClientes->setChecked(true);
    para->addWidget(TodosClientes);
    para->addWidget(Aniversariantes);
    para->addStretch();
    v->addLayout(para);

    auto* f = new QFormLayout;
    CbMesNiver = new QComboBox(this);
    CbMesNiver->setObjectName(QStringLiteral("CbMesNiver"));
    // The position in the list is the month number passed to the query: the prompt takes 0, so
    // Janeiro is 1 and Dezembro is 12. Adding, removing or reordering entries would select the
    // wrong customers.
    CbMesNiver->addItems({QStringLiteral("Selecione o Mês"), QStringLiteral("Janeiro"),
                          QStringLiteral("Fevereiro"), QStringLiteral("Março"), QStringLiteral("Abril"),
                          QStringLiteral("Maio"), QStringLiteral("Junho"), QStringLiteral("Julho"),
                          QStringLiteral("Agosto"), QStringLiteral("Setembro"), QStringLiteral("Outubro"),
                          QStringLiteral("Novembro"), QStringLiteral("Dezembro")});
    CbMesNiver->setCurrentIndex(1);
    // Matches the initial choice of all customers. It has to be set by hand because idClicked
    // reports clicks, not the setChecked call above.
    CbMesNiver->setEnabled(false);
    f->addRow(QStringLiteral("Mês Aniversariantes"), CbMesNiver);
    Assunto = new QLineEdit(this);
    Assunto->setObjectName(QStringLiteral("Assunto"));
    f->addRow(QStringLiteral("Assunto"), Assunto);
    MMmensagem = new QPlainTextEdit(this);
    MMmensagem->setObjectName(QStringLiteral("MMmensagem"));
    f->addRow(QStringLiteral("Mensagem"), MMmensagem);
    ListaAnexos = new QListWidget(this);
    ListaAnexos->setObjectName(QStringLiteral("ListaAnexos"));
    // Several attachments can be marked at once, and excluirClick removes all of them together.
    ListaAnexos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    f->addRow(QStringLiteral("Anexos"), ListaAnexos);
    v->addLayout(f);

    auto* botoes = new QHBoxLayout;
    BtnAnexar = new QPushButton(QStringLiteral("Inserir Anexo"), this);
    BtnAnexar->setObjectName(QStringLiteral("BtnAnexar"));
    excluir = new QPushButton(QStringLiteral("&Excluir Anexo"), this);
    excluir->setObjectName(QStringLiteral("excluir"));
    excluir->setToolTip(QStringLiteral("Excluir Registro Atual"));
    BtnEnviar = new QPushButton(QStringLiteral("Enviar Email"), this);
    BtnEnviar->setObjectName(QStringLiteral("BtnEnviar"));
    for (QPushButton* b : {BtnAnexar, excluir, BtnEnviar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    v->addLayout(botoes);

    tulvar::ui::connectGuarded(RbPara, &QButtonGroup::idClicked, this,
                               &TFrmEnviaPromocaoEmail::RbParaPropertiesChange);
    tulvar::ui::connectGuarded(BtnAnexar, &QPushButton::clicked, this,
                               &TFrmEnviaPromocaoEmail::BtnAnexarClick);
    tulvar::ui::connectGuarded(excluir, &QPushButton::clicked, this, &TFrmEnviaPromocaoEmail::excluirClick);
    tulvar::ui::connectGuarded(BtnEnviar, &QPushButton::clicked, this,
                               &TFrmEnviaPromocaoEmail::BtnEnviarClick);
    // The message box is left out on purpose of its content: Enter must start a new line there,
    // while in these three fields it moves on to the next control.
    for (QWidget* w : {static_cast<QWidget*>(CbMesNiver), static_cast<QWidget*>(Assunto),
                       static_cast<QWidget*>(ListaAnexos)})
        w->installEventFilter(this);
    setFixedSize(560, 520);
}

TFrmEnviaPromocaoEmail::~TFrmEnviaPromocaoEmail() {
    tulvar::ui::markClosing(this);
    if (FrmEnviaPromocaoEmail == this)
        FrmEnviaPromocaoEmail = nullptr;
}

// A window can be shown more than once. The flag limits FormShow to the first time, so a later
// show does not overwrite what the user has typed.
void TFrmEnviaPromocaoEmail::showEvent(QShowEvent* e) {
    tulvar::ui::guarded([&] {
        QWidget::showEvent(e);
        if (!exibida_) {
            exibida_ = true;
            FormShow();
        }
    });
}

// Replaces both texts outright. With an emitente_nomefantasia of "Loja X" the subject becomes
// "Promoção - Loja X".
void TFrmEnviaPromocaoEmail::FormShow() {
    Assunto->setText(QStringLiteral("Promoção - ") +
                     menu_.ParametrosNFE.text(QStringLiteral("emitente_nomefantasia")));
    MMmensagem->setPlainText(QStringLiteral("Confiram Nossas Promoções"));
}

// Disabling the list does not reset it. The month is still passed on sending, but
// DestinatariosPromocao ignores it unless birthdays are chosen.
void TFrmEnviaPromocaoEmail::RbParaPropertiesChange() {
    CbMesNiver->setEnabled(RbPara->checkedId() == 1);
}

void TFrmEnviaPromocaoEmail::BtnAnexarClick() {
    const QString arquivo = tulvar::ui::chooseOpenFile(this, QStringLiteral("Anexando Arquivos"), QString(),
                                                       QStringLiteral("Todos os Arquivos (*.*)"));
    // An empty path adds nothing. There is no check for repeats, so choosing the same file twice
    // lists it twice.
    if (!arquivo.isEmpty())
        ListaAnexos->addItem(arquivo);
}

void TFrmEnviaPromocaoEmail::excluirClick() {
    // Deleting a QListWidgetItem also takes it out of its list widget. selectedItems() returns a
    // separate list, so the loop is not disturbed as the widget shrinks.
    qDeleteAll(ListaAnexos->selectedItems());
}

// Recipients are looked up first, so without any matching customer the user gets the alert and
// nothing is sent. The lookup runs anew on each click and sees the current choice and the current
// data.
void TFrmEnviaPromocaoEmail::BtnEnviarClick() {
    tulvar::ui::guarded([&] {
        const auto destinatarios =
            DestinatariosPromocao(menu_.Conexao(), RbPara->checkedId() == 1, CbMesNiver->currentIndex());
        if (!destinatarios) {
            Alerta(QStringLiteral("Nenhum Cliente com Email Cadastrado"));
            BtnEnviar->setEnabled(true);
            return;
        }
        QStringList anexos;
        // Each item's text is the full path returned by the file dialog, so it must not be
        // shortened for display without storing the path elsewhere.
        for (int i = 0; i < ListaAnexos->count(); ++i)
            anexos << ListaAnexos->item(i)->text();
        // Disabled before the call so that a second click cannot start the same mail again while
        // this one is under way.
        BtnEnviar->setEnabled(false);
        // A successful send (or a cancelled dialog) enables the button again while the window is open.
        menu_.EnviaEmail(*destinatarios, Assunto->text(), false, 0, anexos, MMmensagem->toPlainText());
    });
}

bool TFrmEnviaPromocaoEmail::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        }
        return QWidget::eventFilter(o, e);
    });
}

// Handles Escape when no child has consumed the key. It returns right after the close call, so the
// base class does not process the same key.
void TFrmEnviaPromocaoEmail::keyPressEvent(QKeyEvent* e) {
    tulvar::ui::guarded([&] {
        if (e->key() == Qt::Key_Escape) {
            FechaTelaMDI(this);
            return;
        }
        QWidget::keyPressEvent(e);
    });
}

// The factory only constructs the form, and the constructor does not set the global, so the
// pointer returned is whatever AbreTelaGlobal left there.
TFrmEnviaPromocaoEmail* AbreEnviaPromocaoEmail(TFrmMenu& menu) {
    AbreTelaGlobal(
        menu, nullptr, GlobalTela(FrmEnviaPromocaoEmail),
        [](TFrmMenu& m) -> QWidget* { return new TFrmEnviaPromocaoEmail(m); },
        TOpcoesAbertura{TEstiloTela::FilhaMDI, false, {}, false});
    return FrmEnviaPromocaoEmail;
}

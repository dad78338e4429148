/*
 * Looks up a company by CNPJ through an online query protected by a captcha. Showing the dialog
 * starts a short timer that fetches the picture; the user types its text, the query runs, and
 * mostra fills the read-only boxes and sets achou_. A refused query fetches a new captcha for
 * another try. Confirming or cancelling closes the dialog with the answer in podeAtualizarDados,
 * which becomes true only after a query has succeeded.
 */
#include "parties/uFrmConsultaCNPJ.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompt.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace tulvar;
using tulvar::ui::connectGuarded;

TFrmConsultaCNPJ::TFrmConsultaCNPJ(const QString& cnpj, net::ConfigConsultaCnpj config, QWidget* parent)
    : QDialog(parent), consulta_(std::move(config)) {
    setObjectName(QStringLiteral("FrmConsultaCNPJ"));
    setWindowTitle(QStringLiteral("Buscar Dados do Contribuinte na SEFAZ"));
    auto* layout = new QVBoxLayout(this);

    auto* topo = new QGridLayout;
    EditCNPJ = new QLineEdit(this);
    EditCNPJ->setObjectName(QStringLiteral("EditCNPJ"));
    // Each 9 requires a digit and the underscore marks an empty place. The mask is set before the
    // text so that the CNPJ passed in is fitted to it.
    EditCNPJ->setInputMask(QStringLiteral("99.999.999/9999-99;_"));
    EditCNPJ->setText(cnpj);
    EditCaptcha = new QLineEdit(this);
    EditCaptcha->setObjectName(QStringLiteral("EditCaptcha"));
    // Turns typing into capitals. textEdited does not fire on setText, so the handler does not
    // call itself. setText sends the cursor to the end, so its position is put back: a b typed
    // between A and C gives ABC with the cursor still after the B.
    connectGuarded(EditCaptcha, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = EditCaptcha->cursorPosition();
        EditCaptcha->setText(t.toUpper());
        EditCaptcha->setCursorPosition(pos);
    });
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFixedSize(240, 70);
    Image1->setFrameShape(QFrame::StyledPanel);
    LabAtualizarCaptcha = new QLabel(QStringLiteral("<a href=\"#\">Atualizar Captcha</a>"), this);
    LabAtualizarCaptcha->setObjectName(QStringLiteral("LabAtualizarCaptcha"));
    LabAtualizarCaptcha->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connectGuarded(LabAtualizarCaptcha, &QLabel::linkActivated, this, [this] { LabAtualizarCaptchaClick(); });
    ckRemoverEspacosDuplos =
        new QCheckBox(QStringLiteral("Remover espaços duplos dos dados retornados"), this);
    ckRemoverEspacosDuplos->setObjectName(QStringLiteral("ckRemoverEspacosDuplos"));
    ckRemoverEspacosDuplos->setChecked(true);
    ButBuscar = new QPushButton(QStringLiteral("Consultar"), this);
    ButBuscar->setObjectName(QStringLiteral("ButBuscar"));
    // Push buttons in a QDialog are auto-default, so Enter could press one of them; with that off,
    // the key is left to eventFilter.
    ButBuscar->setAutoDefault(false);
    topo->addWidget(new QLabel(QStringLiteral("CNPJ"), this), 0, 0);
    topo->addWidget(EditCNPJ, 1, 0);
    topo->addWidget(new QLabel(QStringLiteral("Captcha"), this), 0, 1);
    topo->addWidget(EditCaptcha, 1, 1);
    topo->addWidget(ButBuscar, 1, 2);
    topo->addWidget(Image1, 0, 3, 3, 1);
    topo->addWidget(LabAtualizarCaptcha, 3, 3, Qt::AlignCenter);
    topo->addWidget(ckRemoverEspacosDuplos, 2, 0, 1, 3);
    layout->addLayout(topo);

    auto* dados = new QGridLayout;
    int n = 0;
    // Makes a labelled read-only box on line n, with the label in grid row n * 2 and the box just
    // below. n is captured by reference, so each ++n starts a new line: the address, at n = 3,
    // uses rows 6 and 7. The read-only state is also how mostra recognises these boxes.
    const auto caixa = [&](const char* nome, const QString& rotulo, int coluna, int largura = 1) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        auto* l = new QLabel(rotulo, this);
        l->setBuddy(e);
        dados->addWidget(l, n * 2, coluna, 1, largura);
        dados->addWidget(e, n * 2 + 1, coluna, 1, largura);
        return e;
    };
    EditTipo = caixa("EditTipo", QStringLiteral("Tipo de Empresa"), 0);
    EditAbertura = caixa("EditAbertura", QStringLiteral("Abertura"), 1);
    EditSituacao = caixa("EditSituacao", QStringLiteral("Situação"), 2);
    ++n;
    EditRazaoSocial = caixa("EditRazaoSocial", QStringLiteral("Razão Social"), 0, 3);
    ++n;
    EditFantasia = caixa("EditFantasia", QStringLiteral("Fantasia"), 0, 3);
    ++n;
    EditEndereco = caixa("EditEndereco", QStringLiteral("Endereço:"), 0, 2);
    EditNumero = caixa("EditNumero", QStringLiteral("Número"), 2);
    ++n;
    EditComplemento = caixa("EditComplemento", QStringLiteral("Complemento"), 0);
    EditBairro = caixa("EditBairro", QStringLiteral("Bairro"), 1, 2);
    ++n;
    EditCidade = caixa("EditCidade", QStringLiteral("Cidade"), 0);
    EditUF = caixa("EditUF", QStringLiteral("UF"), 1);
    EditCEP = caixa("EditCEP", QStringLiteral("CEP"), 2);
    ++n;
    EditCNAE1 = caixa("EditCNAE1", QStringLiteral("CNAE Principal"), 0, 3);
    ++n;
    ListCNAE2 = new QListWidget(this);
    ListCNAE2->setObjectName(QStringLiteral("ListCNAE2"));
    ListCNAE2->setMaximumHeight(90);
    dados->addWidget(new QLabel(QStringLiteral("CNAE Secundário(s)"), this), n * 2, 0, 1, 3);
    dados->addWidget(ListCNAE2, n * 2 + 1, 0, 1, 3);
    layout->addLayout(dados);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    confirmar->setObjectName(QStringLiteral("confirmar"));
    cancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    for (QPushButton* b : {confirmar, cancelar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    layout->addLayout(botoes);
    // The layout's minimum size overrides the zero, so the dialog opens as low as its contents
    // allow.
    resize(640, 0);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Fires once per start. The delay lets the dialog appear before Timer1Timer fetches the
    // captcha, a call that holds up the interface until it returns.
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);
    connectGuarded(Timer1, &QTimer::timeout, this, &TFrmConsultaCNPJ::Timer1Timer);
    connectGuarded(ButBuscar, &QPushButton::clicked, this, &TFrmConsultaCNPJ::ButBuscarClick);
    connectGuarded(confirmar, &QPushButton::clicked, this, &TFrmConsultaCNPJ::confirmarClick);
    connectGuarded(cancelar, &QPushButton::clicked, this, &TFrmConsultaCNPJ::cancelarClick);
    // The filter watches the two boxes the user can type in; Enter in the result boxes does not
    // pass through it.
    for (QWidget* w : {static_cast<QWidget*>(EditCNPJ), static_cast<QWidget*>(EditCaptcha)})
        w->installEventFilter(this);
}

TFrmConsultaCNPJ::~TFrmConsultaCNPJ() {
    // Runs while the members and child widgets still exist, since they are destroyed after this
    // body.
    tulvar::ui::markClosing(this);
}

void TFrmConsultaCNPJ::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::centerOnScreen(this);
    // Each time the dialog is shown the timer starts again, so a fresh captcha is fetched.
    Timer1->start();
}

bool TFrmConsultaCNPJ::eventFilter(QObject* o, QEvent* e) {
    return ui::guardedOr(this, false, [&]() -> bool {
        // Enter in the captcha runs the query; elsewhere it moves on.
        if (o == EditCaptcha && e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                // Tested before EnterProximoControle, which would otherwise take the key and move
                // on. click() does nothing while the button is disabled, so Enter cannot start a
                // second query during one. Returning true stops the key from going further.
                ButBuscar->click();
                return true;
            }
        }
        if (EnterProximoControle(this, e))
            return true;
        return QDialog::eventFilter(o, e);
    });
}

void TFrmConsultaCNPJ::Timer1Timer() {
    LabAtualizarCaptchaClick();
    EditCaptcha->setFocus();
}

void TFrmConsultaCNPJ::LabAtualizarCaptchaClick() {
    // The old picture and text go first, so a failed fetch does not leave a captcha on screen that
    // no longer applies.
    Image1->clear();
    EditCaptcha->clear();
    EditCaptcha->setFocus();
    QPixmap imagem;
    try {
        const QByteArray png = consulta_.Captcha();
        // Bytes that cannot be decoded as PNG are treated as a failed fetch, with their own
        // message.
        if (!imagem.loadFromData(png, "PNG"))
            throw net::FalhaConsultaCnpj(QStringLiteral("O captcha recebido não pôde ser lido."));
    } catch (const Failure& f) {
        // No picture means no query can be made: the user must know why.
        Alerta(QStringLiteral("Não foi possível obter o captcha do serviço de consulta de CNPJ.\r") +
               f.message());
        return;
    }
    // Fits the picture into the fixed 240 by 70 label without distorting it: one of 120 by 30 is
    // doubled to 240 by 60.
    Image1->setPixmap(imagem.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFrmConsultaCNPJ::ButBuscarClick() {
    // Blanks alone count as no captcha, and no request is sent.
    if (EditCaptcha->text().trimmed().isEmpty()) {
        ui::ask(ui::PromptRequest(ui::PromptIcon::None, QCoreApplication::applicationName(),
                                  QStringLiteral("É necessário digitar o captcha.")),
                this);
        EditCaptcha->setFocus();
        return;
    }
    ButBuscar->setEnabled(false);
    ButBuscar->setText(QStringLiteral("Buscando..."));
    // repaint() draws the new caption at once; an ordinary update would wait for the event loop,
    // which the query holds up.
    ButBuscar->repaint();
    // Restores the button on every way out, including an exception not caught below. It lives
    // until the function ends, so the button stays disabled while a handler fetches a new captcha
    // or shows its message.
    struct Volta {
        QPushButton* b;
        ~Volta() {
            b->setEnabled(true);
            b->setText(QStringLiteral("Consultar"));
        }
    } volta{ButBuscar};
    try {
        // mostra runs only if the query returns a company. A failure leaves the boxes and achou_
        // as an earlier success set them.
        mostra(
            consulta_.Consulta(EditCNPJ->text(), EditCaptcha->text(), ckRemoverEspacosDuplos->isChecked()));
    } catch (const net::FalhaConsultaCnpj&) {
        // Refused or unreadable: another captcha for another try, no message.
        LabAtualizarCaptchaClick();
    } catch (const net::FalhaHttps& f) {
        // A connection failure keeps the captcha picture and the typed text, so the same query can
        // be repeated.
        Alerta(QStringLiteral("O serviço de consulta de CNPJ não respondeu.\r") + f.message());
        EditCaptcha->setFocus();
    }
}

void TFrmConsultaCNPJ::mostra(const net::EmpresaCnpj& e) {
    achou_ = true;
    EditTipo->setText(e.tipo);
    EditRazaoSocial->setText(e.razaoSocial);
    // A missing date gives an empty box instead of formatting an invalid one.
    EditAbertura->setText(e.abertura.isValid() ? formatDate(e.abertura) : QString());
    EditEndereco->setText(e.endereco);
    EditNumero->setText(e.numero);
    EditComplemento->setText(e.complemento);
    EditBairro->setText(e.bairro);
    EditCidade->setText(e.cidade);
    EditUF->setText(e.uf);
    EditCEP->setText(e.cep);
    EditSituacao->setText(e.situacao);
    EditFantasia->setText(e.fantasia);
    EditCNAE1->setText(e.cnae1);
    // addItems appends, so a second query would otherwise add its activities to those of the
    // first.
    ListCNAE2->clear();
    ListCNAE2->addItems(e.cnae2);
    // setText leaves the cursor at the end, which would show the tail of a long name; moving it to
    // 0 shows the beginning. The editable boxes are left out.
    for (QLineEdit* c : findChildren<QLineEdit*>())
        if (c->isReadOnly())
            c->setCursorPosition(0);
}

void TFrmConsultaCNPJ::confirmarClick() {
    // Empty boxes would blank the customer's name and address: only a company found is taken.
    podeAtualizarDados = achou_;
    // close() gives the same dialog result from both buttons, so podeAtualizarDados has to be set
    // before it to tell them apart.
    close();
}

void TFrmConsultaCNPJ::cancelarClick() {
    // Cancelling drops the answer even when a company was found and is still shown.
    podeAtualizarDados = false;
    close();
}

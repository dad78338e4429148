/*
 * Runs the credit-bureau query window: the fields are checked, sent through the gateway, and the
 * XML that comes back is parsed and shown in the result panel. The person type chosen in `pessoa`
 * steers all of it: the document mask, the checks, the parser and the layout of the result. An
 * accepted answer is also kept, so that the last query can be shown again without asking the
 * bureau. Other screens come in through AbreFrmConsultaSPC, which fills the fields and starts the
 * query at once.
 */
#include "receivables/UClienteSpcaXML.h"

#include "parties/RegrasClientes.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "receivables/ResultadoConsultaSPC.h"
#include "shell/ParametrosEstacao.h"
#include "shell/RegistroTelas.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_validacao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::receivables;
using tulvar::ui::connectGuarded;

// Null while no window is open. MostraTela works on it when the window is opened, and the
// destructor clears it.
TFrmConsultaSPC* FrmConsultaSPC = nullptr;

namespace {

// For literals with accents that arrive as plain `char` pointers: read as Latin-1, "Agência:"
// would show as "AgÃªncia:".
QString U(const char* s) {
    return QString::fromUtf8(s);
}

// Each 9 stands for a digit, and the part after the semicolon makes "_" the blank shown for an
// untyped position. The dots, slash and dash are literals that `text()` returns even from an empty
// box.
const QString kMascaraCPF = QStringLiteral("999.999.999-99;_");
const QString kMascaraCNPJ = QStringLiteral("99.999.999/9999-99;_");

} // namespace

// The bureau login is read here and the connection is not kept, so a login changed later is seen
// only by a window opened afterwards. The window deletes itself on close and must therefore be
// made with `new`.
TFrmConsultaSPC::TFrmConsultaSPC(db::Connection& conexao, int estacao, ConfigGatewaySPC config,
                                 QWidget* parent)
    : QWidget(parent), config_(std::move(config)), login_(LeLoginSPC(conexao, estacao)) {
    setObjectName(QStringLiteral("FrmConsultaSPC"));
    setWindowTitle(QStringLiteral("CONSULTA SPC"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* v = new QVBoxLayout(this);
    // Creates the combo, the boxes and the buttons, so it has to come before the connections and
    // the pessoaChange call below.
    v->addWidget(montaDados());
    auto* rolagem = new QScrollArea(this);
    rolagem->setObjectName(QStringLiteral("RolagemResultado"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    Resultado = new TResultadoConsultaSPC(rolagem);
    Resultado->setObjectName(QStringLiteral("Resultado"));
    rolagem->setWidget(Resultado);
    rolagem->setMinimumHeight(380);
    v->addWidget(rolagem, 1);
    setMinimumWidth(820);

    // Connected only after the combo is filled, because adding the first item already changes the
    // current index. The direct call at the end of the constructor then sets the first mask and
    // labels.
    connectGuarded(pessoa, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { pessoaChange(); });
    connectGuarded(Consultar, &QPushButton::clicked, this, [this] { ConsultarClick(); });
    connectGuarded(BtnRefazerConsulta, &QPushButton::clicked, this, [this] { BtnRefazerConsultaClick(); });
    pessoaChange();
}

TFrmConsultaSPC::~TFrmConsultaSPC() {
    tulvar::ui::markClosing(this);
    // Cleared only if it points to this very window, so destroying another instance leaves the
    // open one registered.
    if (FrmConsultaSPC == this)
        FrmConsultaSPC = nullptr;
}

// Builds the grid from label and field pairs. `poe` puts a pair at the current cell and moves
// `coluna` past it; a new row is begun by hand with `++linha` and `coluna = 0`. In the second row
// Nome spans three columns, so its pair fills 0 to 3, RG takes 4 and 5, and UF 6 and 7.
QGroupBox* TFrmConsultaSPC::montaDados() {
    auto* g = new QGroupBox(QStringLiteral("Dados Consulta"), this);
    g->setObjectName(QStringLiteral("DadosConsulta"));
    auto* grade = new QGridLayout(g);
    int linha = 0;
    int coluna = 0;
    const auto poe = [&](QLabel* rotulo, QWidget* campo, int largura = 1) {
        grade->addWidget(rotulo, linha, coluna);
        grade->addWidget(campo, linha, coluna + 1, 1, largura);
        rotulo->setBuddy(campo);
        coluna += 1 + largura;
    };
    const auto caixa = [&](const char* nome, const char* rotulo, int maximo, int largura = 1) {
        auto* e = new QLineEdit(g);
        e->setObjectName(QString::fromLatin1(nome));
        if (maximo > 0)
            e->setMaxLength(maximo);
        // Lets the window see the box's keys first, which is how Enter moves on to the next field.
        // A field added without this filter would not take part.
        e->installEventFilter(this);
        poe(new QLabel(U(rotulo), g), e, largura);
        return e;
    };

    pessoa = new QComboBox(g);
    pessoa->setObjectName(QStringLiteral("pessoa"));
    // The order matters: the rest of the class takes index 1 as a company and index 0 as a person.
    pessoa->addItems({QStringLiteral("Fisica"), QStringLiteral("Juridica")});
    pessoa->installEventFilter(this);
    poe(new QLabel(QStringLiteral("Pessoa:"), g), pessoa);
    Docto = new QLineEdit(g);
    Docto->setObjectName(QStringLiteral("Docto"));
    Docto->installEventFilter(this);
    // Left without text, like lblNome, because pessoaChange writes both according to the person
    // type.
    lblDocto = new QLabel(g);
    lblDocto->setObjectName(QStringLiteral("lblDocto"));
    poe(lblDocto, Docto);
    Nascimento = new QLineEdit(g);
    Nascimento->setObjectName(QStringLiteral("Nascimento"));
    Nascimento->setInputMask(QStringLiteral("99/99/9999;_"));
    Nascimento->installEventFilter(this);
    lblNascimento = new QLabel(QStringLiteral("Nascimento:"), g);
    lblNascimento->setObjectName(QStringLiteral("lblNascimento"));
    poe(lblNascimento, Nascimento);

    ++linha;
    coluna = 0;
    Nome = new QLineEdit(g);
    Nome->setObjectName(QStringLiteral("Nome"));
    Nome->setMaxLength(60);
    Nome->installEventFilter(this);
    lblNome = new QLabel(g);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    poe(lblNome, Nome, 3);
    caixa("RG", "RG:", 15);
    caixa("UF", "UF:", 2);

    // Fields the bureau's cheque query would take; this query does not send them.
    ++linha;
    coluna = 0;
    caixa("Banco", "Banco:", 3);
    caixa("Agencia", "Agência:", 4);
    caixa("Conta", "Conta:", 10);
    caixa("DigitoConta", "Dígito:", 1);
    ++linha;
    coluna = 0;
    caixa("Cheque", "Cheque:", 6);
    caixa("DigitoCheque", "Dígito:", 1);
    caixa("Qtde", "Qtde:", 2);
    caixa("DDD", "DDD:", 3);
    ++linha;
    coluna = 0;
    caixa("Telefone", "Telefone:", 9);
    caixa("NroResposta", "Nro Resposta:", 10);

    auto* botoes = new QHBoxLayout;
    Consultar = new QPushButton(QStringLiteral("Consultar"), g);
    Consultar->setObjectName(QStringLiteral("Consultar"));
    BtnRefazerConsulta = new QPushButton(U("Refazer Última Consulta"), g);
    BtnRefazerConsulta->setObjectName(QStringLiteral("BtnRefazerConsulta"));
    for (QPushButton* b : {Consultar, BtnRefazerConsulta}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    botoes->addStretch(1);
    // Placed below the last field row, across all the columns the rows above have created; `linha`
    // is 4 by now, so the buttons land in row 5.
    grade->addLayout(botoes, linha + 1, 0, 1, grade->columnCount());
    return g;
}

void TFrmConsultaSPC::pessoaChange() {
    const bool empresa = pessoa->currentIndex() == 1;
    // A CPF does not fit the CNPJ's mask, nor the other way round.
    Docto->clear();
    Docto->setInputMask(empresa ? kMascaraCNPJ : kMascaraCPF);
    lblDocto->setText(empresa ? QStringLiteral("CNPJ:") : QStringLiteral("CPF:"));
    lblNome->setText(empresa ? U("Razão Social:") : QStringLiteral("Nome:"));
    // The birth date is hidden but not cleared for a company. It does no harm there, since
    // `valida` reads it only for a person.
    lblNascimento->setVisible(!empresa);
    Nascimento->setVisible(!empresa);
}

void TFrmConsultaSPC::PreencheConsulta(const PedidoConsultaSPC& p) {
    // Set before the document, because a change of type runs pessoaChange, which empties Docto and
    // swaps its mask. Any value other than 1 is taken as a person.
    pessoa->setCurrentIndex(p.pessoa == 1 ? 1 : 0);
    Docto->setText(p.Docto);
    Nome->setText(p.Nome);
    Nascimento->setText(p.Nascimento.isValid() ? formatDate(p.Nascimento) : QString());
}

// Copies the fields into `d` and stops at the first one that fails, with a message and the focus
// on its box. After a false return `d` is only partly filled and must not be sent. A company needs
// a name; for a person neither name nor birth date is required here.
bool TFrmConsultaSPC::valida(DadosConsultaSPC& d) {
    d.empresa = pessoa->currentIndex() == 1;
    // Removing the mask's literals turns "123.456.789-09" into "12345678909" and an untouched box,
    // which reads "..-", into an empty string. The empty test for the CNPJ relies on this.
    d.documento = SemCaracteres(Docto->text(), QStringLiteral("./-"));
    d.nome = Nome->text();
    const auto falha = [](const QString& mensagem, QWidget* campo) {
        Alerta(mensagem);
        campo->setFocus();
        return false;
    };
    if (d.empresa) {
        if (d.documento.isEmpty())
            return falha(QStringLiteral("CNPJ Tem que ser Preenchido para Consultar"), Docto);
        if (!ValidaCGC(d.documento))
            return falha(U("O CNPJ informado não é válido"), Docto);
        if (d.nome.trimmed().isEmpty())
            return falha(U("Razão Social deve Ser Preenchida para Está Consulta"), Nome);
        return true;
    }
    if (!ValidaCPF(d.documento))
        return falha(U("O CPF informado não é válido"), Docto);
    // The masked box gives its literals and blanks when nothing was typed.
    d.nascimento = Nascimento->text().remove(u'/').trimmed();
    return true;
}

// The combo decides how the XML is read, not the XML itself, so a kept answer has to be read with
// the type it was asked with.
RespostaSPC TFrmConsultaSPC::le(const QByteArray& xml) const {
    return pessoa->currentIndex() == 1 ? LeRespostaEmpresaSPC(xml) : LeRespostaPessoaSPC(xml);
}

void TFrmConsultaSPC::ConsultarClick() {
    Consultar->setEnabled(false);
    // Enables the button again on every way out, be it a failed check, an error or a normal end.
    struct Volta {
        QPushButton* b;
        ~Volta() { b->setEnabled(true); }
    } volta{Consultar};
    // Emptied before the checks, so that a failed query never leaves an earlier person's result
    // beside the new data.
    Resultado->Limpa();
    DadosConsultaSPC d;
    if (!valida(d))
        return;
    RespostaSPC r;
    try {
        const QByteArray xml = ConsultaGatewaySPC(config_, login_, d);
        r = le(xml);
        // Only a bureau answer replaces the last one kept; a refusal keeps it.
        if (!r.recusada)
            GravaUltimaConsultaSPC(xml);
    } catch (const Failure& f) {
        // Reached by a Failure from the gateway call, the parser or the saving of the answer; the
        // panel stays empty.
        Alerta(U("Não foi possível efetuar a consulta, tente novamente!\r") + f.message());
        return;
    }
    mostra(r);
}

void TFrmConsultaSPC::BtnRefazerConsultaClick() {
    Resultado->Limpa();
    RespostaSPC r;
    try {
        // Reads the kept answer in place of a gateway call, so the fields are not validated and
        // only the person type matters.
        r = le(LeUltimaConsultaSPC());
    } catch (const Failure& f) {
        Alerta(U("Não foi possível refazer a última consulta!\r") + f.message());
        return;
    }
    mostra(r);
}

void TFrmConsultaSPC::mostra(const RespostaSPC& r) {
    // Both callers have emptied the panel already, so a refusal leaves it blank behind the
    // message.
    if (r.recusada) {
        Alerta(r.mensagem);
        pessoa->setFocus();
        return;
    }
    if (pessoa->currentIndex() == 1)
        Resultado->MostraEmpresa(r);
    else
        Resultado->MostraPessoa(r);
}

bool TFrmConsultaSPC::eventFilter(QObject* o, QEvent* e) {
    return ui::guardedOr(this, false, [&]() -> bool {
        if (EnterProximoControle(this, e))
            return true;
        return QWidget::eventFilter(o, e);
    });
}

void TFrmConsultaSPC::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Inside the main window the frame closes, and the window with it.
        if (auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget()))
            moldura->close();
        else
            close();
        return;
    }
    // Keys other than Esc keep their default handling.
    QWidget::keyPressEvent(e);
}

void AbreFrmConsultaSPC(TFrmMenu& menu, const PedidoConsultaSPC& pedido) {
    TFrmConsultaSPC* f = MostraTela<TFrmConsultaSPC>(menu, FrmConsultaSPC, [](TFrmMenu& m) {
        return new TFrmConsultaSPC(m.Conexao(), NumeroEstacao(m.nParametrosEstacao),
                                   LeConfigGatewaySPC(m.PastaExecutavel()));
    });
    // Without a window there is nothing to fill, so the request ends here.
    if (!f)
        return;
    // Filling comes first because the click reads the fields. A window that was already open is
    // reused, so its previous query is overwritten.
    f->PreencheConsulta(pedido);
    f->ConsultarClick();
}

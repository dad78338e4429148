/*
 * Lets a user look up one cash entry by number and type, see its details and reverse it. The
 * screen moves between two states: with nothing open, the number can be typed and confirmation is
 * disabled; with an entry shown, the number is locked and confirmation is enabled.
 * AbrirLancamentoClick and Mostra lead into the second state, and FecharLancamentoClick leads back
 * to the first, also after a successful reversal. Lookup and reversal themselves are done by
 * functions outside the class, which receive the type, the number and today's date.
 */
#include "cash/uFrmEstornoLancamento.h"

#include "cash/ComprovanteCaixa.h"
#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "platform/users/UserControl.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using tulvar::ui::connectGuarded;

TFrmEstornoLancamento* FrmEstornoLancamento = nullptr;

namespace {

QLineEdit* Leitura(const QString& nome, QWidget* pai) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

const QString kCliente = QStringLiteral("Cliente / Histórico");
const QString kFornecedor = QStringLiteral("Fornecedor / Histórico");

} // namespace

TFrmEstornoLancamento::TFrmEstornoLancamento(TFrmMenu& menu, QWidget* parent)
    : TJanelaCaixa(menu, QStringLiteral("FrmEstornoLancamento"), QStringLiteral("Estorno De Lançamento"),
                   parent) {
    // The manager check is held as a callable, so it can be replaced without touching
    // ConfirmarClick.
    AutorizacaoGerente = [this] { return Menu().VerficaUsuarioGerente(); };
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* f = new QFormLayout;
    lancamento = new QLineEdit(this);
    lancamento->setObjectName(QStringLiteral("lancamento"));
    // Nine digits at most, up to 999999999, so the later conversion to a 64-bit number can't
    // overflow.
    lancamento->setMaxLength(9);
    InstalaSomenteNumeros(lancamento);
    f->addRow(QStringLiteral("Lançamento"), lancamento);
    topo->addLayout(f);
    auto* tipo = new QGroupBox(QStringLiteral("Tipo Estorno"), this);
    tipo->setObjectName(QStringLiteral("TipoEstorno"));
    auto* tl = new QHBoxLayout(tipo);
    Lancamentos = new QRadioButton(QStringLiteral("Lançamentos"), tipo);
    Lancamentos->setObjectName(QStringLiteral("Lancamentos"));
    Pagamentos = new QRadioButton(QStringLiteral("Pagamentos"), tipo);
    Pagamentos->setObjectName(QStringLiteral("Pagamentos"));
    Lancamentos->setChecked(true);
    tl->addWidget(Lancamentos);
    tl->addWidget(Pagamentos);
    topo->addWidget(tipo);
    v->addLayout(topo);

    auto* dados = new QFormLayout;
    numero_data = Leitura(QStringLiteral("numero_data"), this);
    cliente_historico = Leitura(QStringLiteral("cliente_historico"), this);
    operacao = Leitura(QStringLiteral("operacao"), this);
    valor = Leitura(QStringLiteral("valor"), this);
    valor->setAlignment(Qt::AlignRight);
    rotuloCliente = new QLabel(kCliente, this);
    rotuloCliente->setObjectName(QStringLiteral("rotuloCliente"));
    dados->addRow(QStringLiteral("Número - Data Caixa"), numero_data);
    dados->addRow(rotuloCliente, cliente_historico);
    dados->addRow(QStringLiteral("Operação"), operacao);
    dados->addRow(QStringLiteral("Valor"), valor);
    v->addLayout(dados);

    auto* acoes = new QHBoxLayout;
    AbrirLancamento = new QPushButton(QStringLiteral("Abrir Lançamento"), this);
    AbrirLancamento->setObjectName(QStringLiteral("AbrirLancamento"));
    FecharLancamento = new QPushButton(QStringLiteral("Fechar Lançamento"), this);
    FecharLancamento->setObjectName(QStringLiteral("FecharLancamento"));
    acoes->addWidget(AbrirLancamento);
    acoes->addWidget(FecharLancamento);
    acoes->addStretch(1);
    v->addLayout(acoes);
    v->addLayout(CriaBotoes());
    connectGuarded(AbrirLancamento, &QPushButton::clicked, this, [this] { AbrirLancamentoClick(); });
    connectGuarded(FecharLancamento, &QPushButton::clicked, this, [this] { FecharLancamentoClick(); });
    // Listening to one button is enough: the two radio buttons share a parent and exclude each
    // other, so each change of type toggles this one.
    connectGuarded(Pagamentos, &QRadioButton::toggled, this, [this] { TipoMudou(); });
    InstalaTeclas();
    // Puts the new window into its empty state, with confirmation disabled, by the same route that
    // closes an entry.
    FecharLancamentoClick();
}

TFrmEstornoLancamento::~TFrmEstornoLancamento() {
    tulvar::ui::markClosing(this);
    if (FrmEstornoLancamento == this)
        FrmEstornoLancamento = nullptr;
}

TTipoEstorno TFrmEstornoLancamento::Tipo() const {
    return Pagamentos->isChecked() ? TTipoEstorno::Pagamentos : TTipoEstorno::Lancamentos;
}

// Only the caption changes with the type; the fields keep what they show.
void TFrmEstornoLancamento::TipoMudou() {
    rotuloCliente->setText(Tipo() == TTipoEstorno::Pagamentos ? kFornecedor : kCliente);
}

void TFrmEstornoLancamento::AbrirLancamentoClick() {
    const QString texto = lancamento->text().trimmed();
    // Empty text is caught here because toLongLong would turn it into 0 and start a search for
    // entry 0.
    if (texto.isEmpty()) {
        Alerta(QString::fromUtf8(kEstornoNaoInformado));
        lancamento->setFocus();
        return;
    }
    const TAberturaEstorno a =
        AbreLancamentoEstorno(Conexao(), Tipo(), texto.toLongLong(), tulvar::Clock::today());
    // When the entry can't be opened, the typed number stays in place for correction and the
    // message comes from the lookup.
    if (!a.aberto) {
        Alerta(a.mensagem);
        lancamento->setFocus();
        return;
    }
    Mostra(*a.aberto);
}

// Fills the fields from the entry found, not from what was typed: the text 000123 for entry 123
// becomes 123. Setting the type button also updates the caption through TipoMudou if the type
// changes.
void TFrmEstornoLancamento::Mostra(const TLancamentoEstorno& l) {
    (l.tipo == TTipoEstorno::Pagamentos ? Pagamentos : Lancamentos)->setChecked(true);
    lancamento->setText(QString::number(l.lancamento));
    numero_data->setText(l.numeroData);
    cliente_historico->setText(l.clienteHistorico);
    operacao->setText(l.operacao);
    valor->setText(ValorComprovante(l.valor));
    // The number is locked while an entry is shown, because ConfirmarClick reads it back from this
    // field and must reverse the entry on display.
    lancamento->setEnabled(false);
    AbrirLancamento->setEnabled(false);
    FecharLancamento->setEnabled(true);
    Confirmar->setEnabled(true);
    Confirmar->setFocus();
}

// The enabled states set here mirror those in Mostra; a control added to one needs its counterpart
// in the other.
void TFrmEstornoLancamento::FecharLancamentoClick() {
    lancamento->clear();
    numero_data->clear();
    cliente_historico->clear();
    operacao->clear();
    valor->setText(ValorComprovante(tulvar::Decimal(0, 2)));
    lancamento->setEnabled(true);
    AbrirLancamento->setEnabled(true);
    FecharLancamento->setEnabled(false);
    Confirmar->setEnabled(false);
    lancamento->setFocus();
}

void TFrmEstornoLancamento::ConfirmarClick() {
    // Guards against a call that doesn't come from the button itself while no entry is open.
    if (!Confirmar->isEnabled())
        return;
    // The order matters: the manager is asked only if the station requires it. A refusal leaves
    // the entry on screen and nothing is reversed.
    if (PedeSenhaEstorno(Conexao(), Estacao()) && !AutorizacaoGerente())
        return;
    TPedidoEstorno p;
    p.tipo = Tipo();
    p.lancamento = lancamento->text().trimmed().toLongLong();
    // Today's date is read again here, so an entry opened before midnight and confirmed after it
    // is reversed under the new date.
    p.hoje = tulvar::Clock::today();
    p.usuario = Menu().UserControl().NomeUsuarioAtual();
    // On failure the return skips the success message and the clearing, so the entry stays shown
    // and can be confirmed again.
    try {
        EstornaLancamento(Conexao(), p);
    } catch (const ErroEstorno& e) {
        // the transaction is gone: the message waits for nothing
        Alerta(e.message());
        return;
    }
    Aviso(QString::fromUtf8(kEstornoSucesso));
    // Clears the screen for the next entry instead of closing the window.
    FecharLancamentoClick();
}

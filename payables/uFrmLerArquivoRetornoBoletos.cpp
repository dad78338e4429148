/*
 * Settles receivables from a bank return file in three dependent steps that share optional
 * members. Picking an account builds ACBrBoleto and then sets conta_; picking a file parses it
 * with that component into retorno_; confirming hands the account and the parsed titles to
 * BaixaRetorno. Each step refuses to run until the members it needs are filled, and picking an
 * account empties them all first, so a file can't be settled against an account it was not read
 * for. Failures are rethrown under a heading that names the step.
 */
#include "payables/uFrmLerArquivoRetornoBoletos.h"

#include "platform/core/Failure.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

using namespace tulvar;
using namespace tulvar::payables;

TFrmLerArquivoRetornoBoletos* FrmLerArquivoRetornoBoletos = nullptr;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// A long list would not fit the message box: its first lines and how many more.
constexpr int kLinhasNaoBaixados = 40;

} // namespace

TFrmLerArquivoRetornoBoletos::TFrmLerArquivoRetornoBoletos(db::Connection& conexao, int estacao,
                                                           QWidget* parent)
    : QWidget(parent), conexao_(conexao), estacao_(estacao) {
    setObjectName(S("FrmLerArquivoRetornoBoletos"));
    setWindowTitle(S("Ler arquivo retorno boletos"));
    setMinimumWidth(560);
    EscolheArquivo = [](QWidget* pai, const QString& titulo) {
        return ui::chooseOpenFile(pai, titulo, QString(), S("Todos os arquivos (*)"));
    };
    auto* g = new QGridLayout(this);
    auto* lblBanco = new QLabel(S("Selecione o banco"), this);
    codigo_banco = new QComboBox(this);
    codigo_banco->setObjectName(S("codigo_banco"));
    // A table replaces the usual popup list so that the account name, branch and number show side
    // by side. The closed combo box still shows column 0, the account name.
    auto* lista = new QTableView(codigo_banco);
    lista->verticalHeader()->hide();
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->horizontalHeader()->setStretchLastSection(true);
    lista->setMinimumWidth(480);
    codigo_banco->setView(lista);
    lblBanco->setBuddy(codigo_banco);
    g->addWidget(lblBanco, 0, 0, 1, 3);
    g->addWidget(codigo_banco, 1, 0, 1, 3);

    auto* lblCaminho = new QLabel(S("Selecione o caminho do arquivo de retorno"), this);
    caminho_arquivo = new QLineEdit(this);
    caminho_arquivo->setObjectName(S("caminho_arquivo"));
    caminho_arquivo->setReadOnly(true);
    btnCaminho = new QPushButton(this);
    btnCaminho->setObjectName(S("btnCaminho"));
    btnCaminho->setText(S("..."));
    btnCaminho->setFixedWidth(32);
    lblCaminho->setBuddy(caminho_arquivo);
    g->addWidget(lblCaminho, 2, 0, 1, 3);
    g->addWidget(caminho_arquivo, 3, 0, 1, 2);
    g->addWidget(btnCaminho, 3, 2);

    processo = new QProgressBar(this);
    processo->setObjectName(S("processo"));
    processo->setValue(0);
    g->addWidget(processo, 4, 0, 1, 3);

    auto* botoes = new QHBoxLayout;
    confirmar = new QPushButton(S("&Confirmar"), this);
    confirmar->setObjectName(S("confirmar"));
    cancelar = new QPushButton(S("C&ancelar"), this);
    cancelar->setObjectName(S("cancelar"));
    botoes->addStretch();
    botoes->addWidget(confirmar);
    botoes->addWidget(cancelar);
    g->addLayout(botoes, 5, 0, 1, 3);

    // Key presses go to the focused child first, so the filter sits on each control that can hold
    // focus; otherwise a child could consume Escape or Enter before the window saw it.
    for (QWidget* w : {static_cast<QWidget*>(codigo_banco), static_cast<QWidget*>(caminho_arquivo),
                       static_cast<QWidget*>(btnCaminho), static_cast<QWidget*>(confirmar),
                       static_cast<QWidget*>(cancelar)})
        w->installEventFilter(this);
    // activated fires on a user's pick, not on setCurrentIndex, so FormShow can reset the
    // selection without running the handler. It also fires when the same account is picked again,
    // which drops the file read.
    ui::connectGuarded(codigo_banco, &QComboBox::activated, this,
                       [this](int) { codigo_bancoPropertiesEditValueChanged(); });
    ui::connectGuarded(btnCaminho, &QPushButton::clicked, this,
                       [this] { caminho_arquivoPropertiesButtonClick(); });
    ui::connectGuarded(confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    ui::connectGuarded(cancelar, &QPushButton::clicked, this, [this] { cancelarClick(); });
}

TFrmLerArquivoRetornoBoletos::~TFrmLerArquivoRetornoBoletos() {
    ui::markClosing(this);
    // The global is cleared only when it points here; destroying a second instance must not lose
    // the pointer to the first.
    if (FrmLerArquivoRetornoBoletos == this)
        FrmLerArquivoRetornoBoletos = nullptr;
}

void TFrmLerArquivoRetornoBoletos::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Show events recur when the window is hidden and shown again; the flag keeps a later one from
    // reloading the accounts and losing the choice. It is set before FormShow, so a failed load is
    // not retried.
    if (!mostrado_) {
        mostrado_ = true;
        ui::guarded([&] { FormShow(); });
    }
}

bool TFrmLerArquivoRetornoBoletos::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape) {
            ui::guarded([&] { cancelarClick(); });
            return true;
        }
        if (ui::enterMovesOn(this, k))
            return true;
    }
    return QWidget::eventFilter(o, e);
}

void TFrmLerArquivoRetornoBoletos::FormShow() {
    auto* m = new QStandardItemModel(0, 3, codigo_banco);
    m->setHorizontalHeaderLabels({S("Conta"), S("Agência"), S("Nº Conta")});
    const auto contas = conexao_.exec(S("select codigo, nome_conta, numero_agencia, n_conta from contas"));
    for (int i = 0; i < contas.rows(); ++i) {
        QList<QStandardItem*> l;
        for (const char* col : {"nome_conta", "numero_agencia", "n_conta"})
            l << new QStandardItem(contas.text(i, S(col)).trimmed());
        // The account code travels in UserRole of the first column because currentData reads from
        // that column. A null code is stored as 0.
        l.first()->setData(contas.integer(i, S("codigo")).value_or(0), Qt::UserRole);
        m->appendRow(l);
    }
    codigo_banco->setModel(m);
    static_cast<QTableView*>(codigo_banco->view())->resizeColumnsToContents();
    // setModel selects the first enabled row by itself, so the selection is removed again to make
    // the user choose an account deliberately.
    codigo_banco->setCurrentIndex(-1);
    codigo_banco->setFocus();
}

void TFrmLerArquivoRetornoBoletos::codigo_bancoPropertiesEditValueChanged() {
    conta_.reset();
    ACBrBoleto.reset();
    retorno_.reset();
    caminho_arquivo->clear();
    processo->setValue(0);
    if (codigo_banco->currentIndex() < 0)
        return;
    const qint64 conta = codigo_banco->currentData(Qt::UserRole).toLongLong();
    try {
        ACBrBoleto = ComponenteRetorno(conexao_, conta, estacao_);
    } catch (const Failure& e) {
        throw Failure(S(kErroConfigurarBancoRetorno), e.message());
    }
    // Assigned last: if ComponenteRetorno throws, both conta_ and ACBrBoleto stay empty, and the
    // file and confirm buttons refuse to go on.
    conta_ = conta;
}

void TFrmLerArquivoRetornoBoletos::caminho_arquivoPropertiesButtonClick() {
    if (!ACBrBoleto) {
        Alerta(S("Selecione um Banco para importar o arquivo de remessa"));
        return;
    }
    const QString arquivo = EscolheArquivo(this, S("Pesquisa arquivo de retorno"));
    // A cancelled dialog gives an empty path and leaves the file read earlier ready to confirm.
    if (arquivo.isEmpty())
        return;
    // The previous read is dropped before the new file is parsed, so a file that fails to parse
    // leaves nothing to confirm.
    retorno_.reset();
    caminho_arquivo->clear();
    processo->setValue(0);
    try {
        retorno_ = boleto::LeArquivoRetorno(ACBrBoleto->TipoCobranca, ACBrBoleto->Cedente, arquivo);
    } catch (const Failure& e) {
        throw Failure(S(boleto::kArquivoRetornoInvalido), e.details().isEmpty() ? e.message() : e.details());
    }
    // A maximum of 0 would turn the bar into a busy indicator, so an empty file gets 1; a file
    // with 25 titles gets 25.
    processo->setMaximum(std::max(1, int(retorno_->titulos.size())));
    caminho_arquivo->setText(arquivo);
}

void TFrmLerArquivoRetornoBoletos::confirmarClick() {
    if (!conta_ || !retorno_) {
        Alerta(S("Selecione o arquivo de retorno que deseja processar!"));
        return;
    }
    processo->setValue(0);
    TBaixaRetorno baixa;
    try {
        // The callback's index counts from 0: with 25 titles, index 24 sets the bar to 25, its
        // maximum. Events are processed so the bar repaints during the work, but clicks and keys
        // are held back so that a second confirmation can't start inside the first.
        baixa = BaixaRetorno(conexao_, *conta_, retorno_->titulos, [this](int i) {
            processo->setValue(i + 1);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Failure& e) {
        throw Failure(S(kErroAtualizarContasReceber), e.details().isEmpty() ? e.message() : e.details());
    }
    Aviso(S(kContasReceberAtualizadas));
    if (!baixa.naoBaixados.empty()) {
        QStringList linhas = TextoNaoBaixados(baixa).split(u'\n');
        // Counted before the cut, so the heading gives the full number: 45 lines show the first
        // 40, then "... e mais 5 títulos.". The count relies on TextoNaoBaixados giving one line
        // per title.
        const qsizetype total = linhas.size();
        if (total > kLinhasNaoBaixados) {
            linhas = linhas.mid(0, kLinhasNaoBaixados);
            linhas << S("... e mais %1 títulos.").arg(total - kLinhasNaoBaixados);
        }
        // arg is applied to the heading before the lines are joined on, so a percent sign within a
        // title's text is not taken as a placeholder.
        Alerta(S("%1 título(s) pago(s) do arquivo não baixaram contas á receber:\n\n").arg(total) +
               linhas.join(u'\n'));
    }
    close();
}

void TFrmLerArquivoRetornoBoletos::cancelarClick() {
    close();
}

/*
 * Shows the CT-e issued between two dates in a grid and runs the actions on the one under the
 * cursor. The grid is the shared state: its first column gives the number that the actions work
 * on, its last the status that decides which buttons are enabled. Carrega refills it from the
 * database when a date changes, around a transmission and after a cancellation, and finds the same
 * CT-e again by its number. Building the window reads nothing from the database; the first show
 * does. Transmission, cancellation and consultation also need the authority supplied by the
 * environment, and stop with a Failure without it.
 */
#include "fiscal/uFrmGerenciarCte.h"

#include "fiscal/SaidasCte.h"
#include "fiscal/uFrmConsultaCTe.h"
#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompt.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_sistema.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

using namespace tulvar;

TFrmGerenciarCte* FrmGerenciarCte = nullptr;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

struct TColunaLista {
    const char* coluna;
    const char* titulo;
};
// One table drives the select list, the headers and the cells, so a column is added here alone.
// The ends are fixed: NumeroAtual reads the number from column 0 and LinhaMudou the status from
// the last one, index 13 of these 14.
const TColunaLista kColunas[] = {{"numero", "Número"},
                                 {"emissao", "Emissão"},
                                 {"nome_cidade_ini", "Origem da Prestação"},
                                 {"estado_ini", "Estado Origem"},
                                 {"nome_cidade_fim", "Destino da Prestação"},
                                 {"estado_fim", "Estado Destino"},
                                 {"nome_remetente", "Remetente"},
                                 {"nome_destinatario", "Destinatário"},
                                 {"codigo_expedidor", "codigo_expedidor"},
                                 {"nome_expedidor", "nome_expedidor"},
                                 {"codigo_recebedor", "codigo_recebedor"},
                                 {"nome_recebedor", "nome_recebedor"},
                                 {"total_servico", "total_servico"},
                                 {"status", "status"}};
constexpr int kNumColunas = int(std::size(kColunas));

} // namespace

QString SqlListaCte() {
    QStringList c;
    for (const TColunaLista& k : kColunas)
        c << QString::fromLatin1(k.coluna);
    // Both ends belong to the period, so equal dates are a valid choice; a start later than the
    // end simply lists nothing.
    return S("select ") + c.join(S(", ")) +
           S(" from cte where emissao between :de and :ate order by emissao, numero");
}

TFrmGerenciarCte::TFrmGerenciarCte(db::Connection& c, TAmbienteGerenciadorCte a, QWidget* parent)
    : QWidget(parent), c_(c), a_(std::move(a)) {
    setObjectName(S("FrmGerenciarCte"));
    setWindowTitle(S("Gerenciamento de Cte (Conhecimento de Transporte eletrônico)"));
    MontaJanela();
    const QDate hoje = a_.hoje ? a_.hoje() : Clock::today();
    // MontaJanela has already connected dateChanged to AtualizaLista, so without the blockers
    // setting the two dates would query the database from inside the constructor.
    const QSignalBlocker b1(de), b2(ate);
    de->setDate(hoje);
    ate->setDate(hoje);
}

TFrmGerenciarCte::~TFrmGerenciarCte() {
    // The global is cleared only if it still points here, so that a window registered later is not
    // lost.
    if (FrmGerenciarCte == this)
        FrmGerenciarCte = nullptr;
}

void TFrmGerenciarCte::MontaJanela() {
    auto* raiz = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout;
    de = new QDateEdit(this);
    ate = new QDateEdit(this);
    for (QDateEdit* d : {de, ate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(S("dd/MM/yyyy"));
    }
    de->setObjectName(S("de"));
    ate->setObjectName(S("ate"));
    filtros->addWidget(new QLabel(S("Mostrar CTes do Periodo"), this));
    auto* lde = new QLabel(S("De:"), this);
    lde->setBuddy(de);
    auto* late = new QLabel(S("Ate:"), this);
    late->setBuddy(ate);
    filtros->addWidget(lde);
    filtros->addWidget(de);
    filtros->addWidget(late);
    filtros->addWidget(ate);
    filtros->addStretch();
    raiz->addLayout(filtros);

    grade = new QTableWidget(0, kNumColunas, this);
    grade->setObjectName(S("grade"));
    QStringList titulos;
    for (const TColunaLista& k : kColunas)
        titulos << S(k.titulo);
    grade->setHorizontalHeaderLabels(titulos);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->verticalHeader()->hide();
    raiz->addWidget(grade, 1);

    auto* barra = new QHBoxLayout;
    // Buttons enter the bar in the order of the calls below, and the object name is set apart from
    // the visible caption.
    const auto botao = [&](const char* nome, const char* texto) {
        auto* b = new QPushButton(S(texto), this);
        b->setObjectName(S(nome));
        barra->addWidget(b);
        return b;
    };
    incluir = botao("incluir", "Emitir");
    Transmitir = botao("Transmitir", "Transmitir");
    SalvarPdf = botao("SalvarPdf", "Salvar PDF");
    ImprimirDacte = botao("ImprimirDacte", "Imprimir DACTe");
    PreVisualizar = botao("PreVisualizar", "&Pré Visualizar Danfe");
    ConsultaSefaz = botao("ConsultaSefaz", "Consulta Sefaz");
    ExportarXml = botao("ExportarXml", "Exportar XML");
    CancelarCte = botao("CancelarCte", "Cancelar CTe");
    barra->addStretch();
    raiz->addLayout(barra);

    ui::connectGuarded(incluir, &QPushButton::clicked, this, [this] { IncluirClick(); });
    ui::connectGuarded(ExportarXml, &QPushButton::clicked, this, [this] { ExportarXmlClick(); });
    ui::connectGuarded(PreVisualizar, &QPushButton::clicked, this, [this] { PreVisualizarClick(); });
    ui::connectGuarded(ImprimirDacte, &QPushButton::clicked, this, [this] { ImprimirDacteClick(); });
    ui::connectGuarded(SalvarPdf, &QPushButton::clicked, this, [this] { SalvarPdfClick(); });
    ui::connectGuarded(Transmitir, &QPushButton::clicked, this, [this] { TransmitirClick(); });
    ui::connectGuarded(CancelarCte, &QPushButton::clicked, this, [this] { CancelarCteClick(); });
    ui::connectGuarded(ConsultaSefaz, &QPushButton::clicked, this, [this] { ConsultaSefazClick(); });
    ui::connectGuarded(de, &QDateEdit::dateChanged, this, [this] { AtualizaLista(); });
    ui::connectGuarded(ate, &QDateEdit::dateChanged, this, [this] { AtualizaLista(); });
    ui::connectGuarded(grade, &QTableWidget::currentCellChanged, this, [this] { LinhaMudou(); });
    ui::connectGuarded(grade, &QTableWidget::cellDoubleClicked, this, [this] { EditarCte(); });
    // The grid is still empty, so this puts the buttons in the state that BotoesCte gives for an
    // empty status.
    LinhaMudou();
}

void TFrmGerenciarCte::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Qt sends a show event again when a hidden window returns; the flag keeps the maximizing and
    // the first load to the first time.
    if (mostrada_)
        return;
    mostrada_ = true;
    // The parent is a subwindow only when the form is hosted in an MDI area; otherwise the cast
    // gives null and the size is left alone.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMaximized();
    ui::guarded(this, [this] {
        AtualizaLista();
        grade->setFocus();
    });
}

std::optional<qint64> TFrmGerenciarCte::NumeroAtual() const {
    const int i = grade->currentRow();
    // currentRow is -1 when there is no current cell; callers take the empty result as no CT-e
    // selected.
    if (i < 0 || !grade->item(i, 0))
        return std::nullopt;
    return grade->item(i, 0)->text().toLongLong();
}

void TFrmGerenciarCte::AtualizaLista() {
    // The number is read before the reload, because the reload throws away the rows it comes from.
    Carrega(NumeroAtual());
}

// Fills the grid for the period and puts the cursor on the number in `manter`. The query comes
// before the clearing, so an exception from it leaves the old rows on screen.
void TFrmGerenciarCte::Carrega(std::optional<qint64> manter) {
    const db::Result r = c_.exec(SqlListaCte(), {{S("de"), de->date()}, {S("ate"), ate->date()}});
    // Clearing, resizing and setCurrentCell would otherwise fire currentCellChanged, and
    // LinhaMudou would run on half-filled rows. The blocking is why LinhaMudou is called by hand
    // at the end.
    const QSignalBlocker b(grade);
    grade->clearContents();
    grade->setRowCount(r.rows());
    QFont negrito = grade->font();
    negrito.setBold(true);
    // The first row is the fallback when `manter` is empty or its CT-e is no longer in the period;
    // -1 means no rows and leaves the cursor unset.
    int atual = r.rows() > 0 ? 0 : -1;
    for (int i = 0; i < r.rows(); ++i) {
        const cte::TCoresCte cores = cte::CoresCte(r.text(i, S("status")));
        for (int k = 0; k < kNumColunas; ++k) {
            const QString coluna = QString::fromLatin1(kColunas[k].coluna);
            QString texto = r.text(i, coluna);
            // A null date ends as an empty cell, since an invalid QDate formats to nothing. The
            // total is shown with two decimals and ties go to the even digit: 2.345 gives 2.34 and
            // 2.355 gives 2.36. A null total skips the formatting, so it is not shown as zero.
            if (coluna == u"emissao")
                texto = r.date(i, coluna).value_or(QDate()).toString(S("dd/MM/yyyy"));
            else if (coluna == u"total_servico" && !r.isNull(i, coluna))
                texto = formatDecimal(r.decimal(i, coluna).value_or(Decimal()), 2, Rounding::HalfEven);
            // setItem hands the item to the grid, which deletes it at the next clearContents.
            auto* it = new QTableWidgetItem(texto);
            it->setBackground(cores.fundo);
            it->setForeground(cores.texto);
            it->setFont(negrito);
            grade->setItem(i, k, it);
        }
        if (manter && r.integer(i, S("numero")) == manter)
            atual = i;
    }
    grade->resizeColumnsToContents();
    if (atual >= 0)
        grade->setCurrentCell(atual, 0);
    LinhaMudou();
}

// Transmitir leaves the switch and is returned after it, so the function has a result on every
// path. A new value of the enum needs its own case, or it would act on Transmitir.
QPushButton* TFrmGerenciarCte::Botao(cte::BotaoCte b) const {
    switch (b) {
    case cte::BotaoCte::ImprimirDacte:
        return ImprimirDacte;
    case cte::BotaoCte::SalvarPdf:
        return SalvarPdf;
    case cte::BotaoCte::CancelarCte:
        return CancelarCte;
    case cte::BotaoCte::PreVisualizar:
        return PreVisualizar;
    case cte::BotaoCte::Transmitir:
        break;
    }
    return Transmitir;
}

// Takes the status from the text in the grid, not from the database, so a change of status shows
// in the buttons after a reload.
void TFrmGerenciarCte::LinhaMudou() {
    const int i = grade->currentRow();
    const QString status =
        i >= 0 && grade->item(i, kNumColunas - 1) ? grade->item(i, kNumColunas - 1)->text() : QString();
    const cte::EstadoBotoesCte e = cte::BotoesCte(status);
    // The index is cast straight to BotaoCte, so the enum values must run from 0 without gaps, in
    // the order of the state array. Emitir, ExportarXml and ConsultaSefaz are outside this set and
    // stay enabled with no row; the last two test the number themselves.
    for (int k = 0; k < cte::kBotoesCte; ++k)
        Botao(cte::BotaoCte(k))->setEnabled(e[size_t(k)]);
}

void TFrmGerenciarCte::IncluirClick() {
    if (a_.emitir)
        a_.emitir();
}

void TFrmGerenciarCte::EditarCte() {
    if (const auto n = NumeroAtual(); n && a_.abreCte)
        a_.abreCte(*n);
}

void TFrmGerenciarCte::ExportarXmlClick() {
    const auto n = NumeroAtual();
    if (!n)
        return;
    // Asked only when there is a document to export.
    const auto r =
        c_.exec(S("select 1 from cte where numero = :pNum and trim(coalesce(arquivo_transmitido, '')) <> ''"),
                {{S("pNum"), *n}});
    // Null, empty and blank texts all count as no document, and so does a CT-e deleted since the
    // list was read.
    if (r.isEmpty()) {
        Alerta(cte::MensagemXmlNaoEncontrado());
        return;
    }
    const QString titulo = S("Selecione A Pasta onde Deseja Salvar o XML");
    const QString pasta = a_.escolhePasta ? a_.escolhePasta(titulo) : BrowseDialog(titulo, 1);
    if (pasta.isEmpty())
        return;
    cte::ExportaXmlCte(c_, *n, pasta);
    Alerta(S("XML Gerado Com Sucesso!"), S("Sucesso!"));
}

void TFrmGerenciarCte::PreVisualizarClick() {
    if (const auto n = NumeroAtual())
        cte::PreVisualizaDacteCte(c_, *n);
}

void TFrmGerenciarCte::ImprimirDacteClick() {
    const auto n = NumeroAtual();
    if (!n)
        return;
    ImprimirDacte->setText(S("Imprimindo..."));
    // The destructor puts the caption back even when the printing throws. Its text must match the
    // one given to the button in MontaJanela.
    struct Restaura {
        QPushButton* b;
        ~Restaura() { b->setText(QStringLiteral("Imprimir DACTe")); }
    } restaura{ImprimirDacte};
    cte::ImprimeDacteCte(c_, *n);
}

void TFrmGerenciarCte::SalvarPdfClick() {
    const auto n = NumeroAtual();
    if (!n)
        return;
    (void)cte::DadosDacteCte(c_, *n, false); // refuses before the folder is asked
    const QString titulo = S("Selecione A Pasta onde Deseja Salvar o PDF");
    const QString pasta = a_.escolhePasta ? a_.escolhePasta(titulo) : BrowseDialog(titulo, 1);
    // Giving up the folder is answered with a message here, while the XML export returns silently.
    if (pasta.isEmpty()) {
        Alerta(S("Favor selecione o local onde deseja salvar o PDF"));
        return;
    }
    cte::SalvaPdfDacteCte(c_, *n, pasta);
}

// The function is called anew for each action and nothing is cached, so changed settings apply
// without reopening the window.
cte::TAutoridadeCte TFrmGerenciarCte::Autoridade() const {
    if (!a_.autoridade)
        throw Failure(S("O serviço do CT-e não está configurado nesta estação."));
    return a_.autoridade();
}

void TFrmGerenciarCte::Informa(const cte::TResultadoCte& r) {
    if (r.titulo.isEmpty())
        Alerta(r.mensagem);
    else
        Alerta(r.mensagem, r.titulo);
}

namespace {
// The caption a working button shows, disabled; at the end, whatever happened, its own caption
// and the buttons of the row as it stands then.
struct TBotaoOcupado {
    QPushButton* b;
    QString texto;
    std::function<void()> depois;
    TBotaoOcupado(QPushButton* botao, const QString& ocupado, std::function<void()> fim)
        : b(botao), texto(botao->text()), depois(std::move(fim)) {
        b->setText(ocupado);
        b->setEnabled(false);
        // The work that follows runs in this same thread and holds up the event loop, so the
        // caption is painted now.
        b->repaint();
    }
    // The enabled state is not saved: `depois` sets it from the row as it is by then. It must not
    // throw, because an exception leaving a destructor ends the program.
    ~TBotaoOcupado() {
        b->setText(texto);
        depois();
    }
};
} // namespace

void TFrmGerenciarCte::TransmitirClick() {
    const auto n = NumeroAtual();
    if (!n)
        return;
    // The result outlives the inner block so that the button is restored before Informa opens its
    // message. An exception also restores it, and skips the message.
    cte::TResultadoCte r;
    {
        TBotaoOcupado ocupado(Transmitir, S("Transmitindo..."), [this] { LinhaMudou(); });
        // The number was taken before this reload, so the chosen CT-e is the one sent even if the
        // cursor falls on another row.
        AtualizaLista();
        r = cte::TransmiteCte(c_, *n, Autoridade());
        AtualizaLista();
    }
    Informa(r);
}

void TFrmGerenciarCte::CancelarCteClick() {
    const auto n = NumeroAtual();
    if (!n)
        return;
    // Nothing is returned, so a refusal can only come as an exception; it comes before the user is
    // asked to type a reason.
    cte::ConfereCancelavelCte(c_, *n);
    const std::optional<QString> justificativa =
        ui::askText({S("WebServices Eventos: Cancelamento"), S("Justificativa"), QString()}, this);
    // Empty optional means the question was given up. A confirmed but empty text goes on to
    // RecusaJustificativaCte, whose empty answer means accepted.
    if (!justificativa)
        return;
    if (const QString recusa = cte::RecusaJustificativaCte(*justificativa); !recusa.isEmpty()) {
        Alerta(recusa);
        return;
    }
    cte::TResultadoCte r;
    {
        TBotaoOcupado ocupado(CancelarCte, S("Cancelando..."), [this] { LinhaMudou(); });
        r = cte::CancelaCte(c_, *n, *justificativa, Autoridade());
        AtualizaLista();
    }
    Informa(r);
}

void TFrmGerenciarCte::ConsultaSefazClick() {
    const auto n = NumeroAtual();
    if (!n)
        return;
    bool atualizada = false;
    {
        ui::Modal<TFrmConsultaCTe> d(c_, *n, Autoridade(), this);
        d.exec();
        // The answer is copied while the dialog exists, and `d` is tested because the dialog may
        // be gone after exec. The reload then waits until the dialog is destroyed.
        atualizada = d && d->atualizada();
    }
    if (atualizada)
        AtualizaLista();
}

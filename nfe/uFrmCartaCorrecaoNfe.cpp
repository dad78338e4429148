/*
 * Sends correction letters for one NF-e and works on the letters already recorded for it. The
 * constructor reads the note once into nota_, and the later steps take the store, key and number
 * from there. The first tab passes the typed text to nfe::TransmiteCartaCorrecao and reacts to the
 * kind of result; the second reads correcao_nfe each time it is opened. PDF, print and e-mail act
 * on the row selected there, found through the pk that CartaAtual() returns.
 */
#include "nfe/uFrmCartaCorrecaoNfe.h"

#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompt.h"
#include "shell/funcoes_mensagens.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace tulvar;

TFrmCartaCorrecaoNfe* FrmCartaCorrecaoNfe = nullptr;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// Item role that carries a letter's pk, so the row can be identified without showing the pk as a
// column.
constexpr int PapelPk = Qt::UserRole + 1;
} // namespace

TFrmCartaCorrecaoNfe::TFrmCartaCorrecaoNfe(db::Connection& c, const nfe::NotaNFe& nota,
                                           TAmbienteCartaCorrecao a, QWidget* parent)
    : QDialog(parent), c_(c), a_(std::move(a)), nota_(nfe::LeNotaCartaCorrecao(c, nota)) {
    FrmCartaCorrecaoNfe = this;
    setObjectName(S("FrmCartaCorrecaoNfe"));
    setWindowTitle(S("Carta de Correção da NFe"));
    setModal(true);
    resize(760, 460);
    auto* raiz = new QVBoxLayout(this);
    paginas = new QTabWidget(this);
    raiz->addWidget(paginas);

    auto* nova = new QWidget(paginas);
    auto* form = new QFormLayout(nova);
    lbNota = new QLabel(QString::number(nota_.numero), nova);
    lbChave = new QLabel(nota_.chave, nova);
    lbRazao = new QLabel(nota_.razaoSocial, nova);
    lbCnpj = new QLabel(nota_.cpfCnpj, nova);
    // A preview of the sequence number; cxButton1Click() works it out again after each attempt.
    lbSequencia = new QLabel(QString::number(nfe::SequenciaCartaCorrecao(c_, nota_.loja, nota_.chave)), nova);
    lbData = new QLabel(Hoje().toString(S("dd/MM/yyyy")), nova);
    form->addRow(S("Nº da Nota:"), lbNota);
    form->addRow(S("Chave NFe:"), lbChave);
    form->addRow(S("Razão Social:"), lbRazao);
    form->addRow(S("CPF/ CNPJ:"), lbCnpj);
    form->addRow(S("Sequencia:"), lbSequencia);
    form->addRow(S("Data da Correção:"), lbData);
    descricao = new QPlainTextEdit(nova);
    descricao->setObjectName(S("descricao"));
    descricao->setTabChangesFocus(true);
    form->addRow(S("Correção:"), descricao);
    cxButton1 = new QPushButton(S("Transmitir CC-e"), nova);
    cxButton1->setObjectName(S("cxButton1"));
    form->addRow(QString(), cxButton1);
    paginas->addTab(nova, S("Nova CCe"));

    auto* lista = new QWidget(paginas);
    auto* v = new QVBoxLayout(lista);
    lbCorrecoes = new QLabel(S("Correções Efetuadas para a Nota: ") + QString::number(nota_.numero), lista);
    v->addWidget(lbCorrecoes);
    grade = new QTableWidget(0, 8, lista);
    grade->setObjectName(S("grade"));
    // These labels follow the select list of CarregaCorrecoes() from its second column on; a
    // change of order there has to be made here too.
    grade->setHorizontalHeaderLabels({S("Nota"), S("SEQ. "), S("CPF/CNPJ"), S("emissao"), S("protocolo_cce"),
                                      S("status"), S("chave_nfe"), S("descricao")});
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(grade);
    auto* botoes = new QHBoxLayout;
    cxButton2 = new QPushButton(S("Gerar PDF"), lista);
    cxButton3 = new QPushButton(S("Imprimir"), lista);
    cxButton4 = new QPushButton(S("Enviar Email"), lista);
    for (QPushButton* b : {cxButton2, cxButton3, cxButton4})
        botoes->addWidget(b);
    botoes->addStretch();
    v->addLayout(botoes);
    paginas->addTab(lista, S("Correções desta Nota"));

    aguarde = new QLabel(S("Enviando CCe por Email..."), this);
    aguarde->setAlignment(Qt::AlignCenter);
    aguarde->hide();
    raiz->addWidget(aguarde);

    ui::connectGuarded(cxButton1, &QPushButton::clicked, this, &TFrmCartaCorrecaoNfe::cxButton1Click);
    ui::connectGuarded(cxButton2, &QPushButton::clicked, this, &TFrmCartaCorrecaoNfe::cxButton2Click);
    ui::connectGuarded(cxButton3, &QPushButton::clicked, this, &TFrmCartaCorrecaoNfe::cxButton3Click);
    ui::connectGuarded(cxButton4, &QPushButton::clicked, this, &TFrmCartaCorrecaoNfe::cxButton4Click);
    // Index 1 is the list tab, by the order of the addTab calls above. Loading on each visit is
    // what makes a letter just sent on the first tab appear in the grid.
    ui::connectGuarded(paginas, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1)
            CarregaCorrecoes();
    });
    paginas->setCurrentIndex(0);
    descricao->setFocus();
}

// The global is cleared only if it still points here, because a dialog built later would have put
// its own address in it.
TFrmCartaCorrecaoNfe::~TFrmCartaCorrecaoNfe() {
    if (FrmCartaCorrecaoNfe == this)
        FrmCartaCorrecaoNfe = nullptr;
}

QDate TFrmCartaCorrecaoNfe::Hoje() const {
    return a_.hoje ? a_.hoje() : QDate::currentDate();
}

void TFrmCartaCorrecaoNfe::cxButton1Click() {
    cxButton1->setEnabled(false);
    // Runs on every way out, an exception included, so the button cannot stay disabled. It also
    // replaces the number of the letter just handled, shown during the switch, with a freshly
    // computed one.
    const auto reativa = qScopeGuard([this] {
        cxButton1->setEnabled(true);
        lbSequencia->setText(QString::number(nfe::SequenciaCartaCorrecao(c_, nota_.loja, nota_.chave)));
    });
    const nfe::ResultadoCartaCorrecao r =
        nfe::TransmiteCartaCorrecao(c_, nota_, descricao->toPlainText(), Hoje(), a_.carta, a_.cliente);
    lbSequencia->setText(QString::number(r.sequencia));
    switch (r.tipo) {
    case nfe::ResultadoCartaCorrecao::Tipo::TextoCurto:
        Alerta(r.mensagem, S("ERRO"));
        descricao->setFocus();
        break;
    case nfe::ResultadoCartaCorrecao::Tipo::Registrada:
        Alerta(r.mensagem);
        // The letter keeps its text; the box is ready for the next one.
        descricao->clear();
        descricao->setFocus();
        break;
    // After a refusal the typed text stays in the box, so it can be corrected and sent again; only
    // a registered letter clears it.
    case nfe::ResultadoCartaCorrecao::Tipo::Recusada:
        Alerta(r.mensagem);
        descricao->setFocus();
        break;
    }
}

// Refills the grid with the letters of this note number in this store, ordered by sequence and
// then by pk, so the newest sequence ends up on the last row.
void TFrmCartaCorrecaoNfe::CarregaCorrecoes() {
    const db::Result r = c_.exec(
        S("select pk, numero_nota, seq_evento, cpf_cnpj, emissao, protocolo_cce, status, chave_nfe, "
          "descricao from correcao_nfe where numero_nota = :nNum and loja = :wL order by seq_evento, pk"),
        {{S("nNum"), nota_.numero}, {S("wL"), nota_.loja}});
    grade->setRowCount(r.rows());
    for (int i = 0; i < r.rows(); ++i) {
        // Column 0 of the result is the pk and is not displayed, so query column j lands in grid
        // column j - 1: emissao is j = 4 and goes to column 3. A null date becomes an invalid
        // QDate, whose text is empty.
        for (int j = 1; j < r.columns(); ++j) {
            QString t = r.text(i, j);
            if (j == 4)
                t = r.date(i, j).value_or(QDate()).toString(S("dd/MM/yyyy"));
            auto* item = new QTableWidgetItem(t);
            item->setData(PapelPk, r.integer(i, 0).value_or(0));
            grade->setItem(i, j - 1, item);
        }
    }
    // Selects the last row, so the buttons act on the highest sequence unless the user picks
    // another. With no rows nothing is selected and CartaAtual() returns nothing.
    if (r.rows() > 0)
        grade->setCurrentCell(r.rows() - 1, 0);
}

// Returns the pk of the selected letter, or nothing when no row is current; the three buttons of
// the list then do nothing.
std::optional<qint64> TFrmCartaCorrecaoNfe::CartaAtual() const {
    const int l = grade->currentRow();
    if (l < 0 || !grade->item(l, 0))
        return std::nullopt;
    return grade->item(l, 0)->data(PapelPk).toLongLong();
}

void TFrmCartaCorrecaoNfe::cxButton2Click() {
    const std::optional<qint64> pk = CartaAtual();
    if (!pk)
        return;
    // The event is read first: a letter without one says so before any folder is asked.
    nfe::LeEventoCartaCorrecao(c_, nota_.loja, *pk, a_.saidas().pathNFe);
    // No folder picker and a picker that was given up both give an empty path, and the method ends
    // without writing or announcing a PDF.
    const QString pasta = a_.pasta ? a_.pasta(S("Selecione A Pasta onde Deseja Salvar o PDF")) : QString();
    if (pasta.isEmpty())
        return;
    nfe::SalvaPdfCartaCorrecao(c_, nota_.loja, *pk, a_.saidas(), pasta);
    Alerta(S("PDF Gerado com sucesso!"));
}

void TFrmCartaCorrecaoNfe::cxButton3Click() {
    if (const std::optional<qint64> pk = CartaAtual())
        nfe::ImprimeCartaCorrecao(c_, nota_.loja, *pk, a_.saidas(), this);
}

void TFrmCartaCorrecaoNfe::cxButton4Click() {
    const std::optional<qint64> pk = CartaAtual();
    if (!pk)
        return;
    const std::optional<QString> destino =
        ui::askText({S("Enviar Email"), S("Email de destino"), QString()}, this);
    if (!destino)
        return;
    // The only form asked of the address is an at sign somewhere in it; a blank answer gets the
    // same message, while a cancelled prompt has already returned in silence.
    if (!destino->contains(u'@') || destino->trimmed().isEmpty()) {
        Alerta(nfe::MensagemEmailInvalido());
        return;
    }
    aguarde->show();
    cxButton4->setText(S("Enviando..."));
    cxButton4->setEnabled(false);
    // Puts the button and the label back whether the sending succeeds or throws.
    const auto restaura = qScopeGuard([this] {
        cxButton4->setText(S("Enviar Email"));
        cxButton4->setEnabled(true);
        aguarde->hide();
    });
    // show() only schedules the painting; repaint() draws the label now, before the send call
    // starts.
    aguarde->repaint();
    nfe::EnviaCartaCorrecaoPorEmail(c_, nota_.loja, *pk, *destino, a_.saidas(), a_.email());
    Alerta(S("Email Enviado!"));
}

void TFrmCartaCorrecaoNfe::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Enter is offered to enterMovesOn() first, since QDialog would use it to press the default
    // button.
    if (ui::enterMovesOn(this, e))
        return;
    QDialog::keyPressEvent(e);
}

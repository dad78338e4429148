/*
 * Lets the user generate the text file of service notes, chosen by period or by number, and keeps
 * the dialog's settings between uses. The constructor builds both pages, restores the stored
 * values and only then connects the handlers, so it calls the two visibility handlers itself.
 * Confirming gathers the fields into a selection, has it checked, and passes it with the settings
 * to GeraArquivoNFSe, while a guard object locks the button and the settings page. Closing the
 * dialog stores the settings again.
 */
#include "fiscal/uFrmGerarNFse.h"

#include "fiscal/ArquivoNFSe.h"
#include "fiscal/TelaArquivoTexto.h"
#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmPesquisaComum.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace tulvar;
using namespace textofiscal;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Digits only and at most 9 of them, so the largest number typed, 999999999, fits easily in the
// qint64 that NumeroDoCampo returns.
QLineEdit* NumeroNota(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(9);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(S("[0-9]*")), e));
    return e;
}

// An empty field fails the conversion and gives nullopt, which keeps "not filled in" apart from a
// typed 0.
std::optional<qint64> NumeroDoCampo(const QLineEdit* e) {
    bool ok = false;
    const qint64 n = e->text().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// "&Confirmar" and the settings page are given back however the run ends.
class TRodando {
public:
    // Moves to the generation page, where the progress bar is, and disables the settings so that
    // they cannot be edited during the run.
    explicit TRodando(TFrmGerarNFse& f) : f_(f) {
        f_.confirmar->setEnabled(false);
        f_.paginas->setTabEnabled(TFrmGerarNFse::PaginaConfiguracoes, false);
        f_.paginas->setCurrentIndex(TFrmGerarNFse::PaginaGerar);
    }
    ~TRodando() { termina(); }
    // May run twice: confirmarClick calls it before showing messages, and the destructor repeats
    // it. Both calls only enable things, so the second changes nothing. The destructor covers an
    // exception or any other way out.
    void termina() {
        f_.confirmar->setEnabled(true);
        f_.paginas->setTabEnabled(TFrmGerarNFse::PaginaConfiguracoes, true);
    }

private:
    TFrmGerarNFse& f_;
};

} // namespace

TFrmGerarNFse::TFrmGerarNFse(db::Connection& c, TAmbienteGerarNFse a, QWidget* parent)
    : QDialog(parent), c_(c), a_(std::move(a)) {
    setObjectName(S("FrmGerarNFse"));
    setWindowTitle(S("Gerar NFSe"));
    auto* v = new QVBoxLayout(this);
    paginas = new QTabWidget(this);
    paginas->setObjectName(S("paginas"));
    v->addWidget(paginas);
    MontaPaginaGerar();
    MontaPaginaConfiguracoes();
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    confirmar = new QPushButton(S("&Confirmar"), this);
    confirmar->setObjectName(S("confirmar"));
    cancelar = new QPushButton(S("C&ancelar"), this);
    cancelar->setObjectName(S("cancelar"));
    for (QPushButton* b : {confirmar, cancelar}) {
        // Push buttons in a QDialog are auto-default, so Enter could press one of them; here Enter
        // is meant to move between the fields, through eventFilter.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    v->addLayout(botoes);
    setMinimumWidth(520);

    // The store must exist before Restaura reads from it, and the pages must be built before their
    // controls can receive the values.
    PS_NFP = ArmazemArquivoTexto(this);
    Restaura();

    // Covers the child widgets that exist at this moment; a control created later would need its
    // own installEventFilter to get the same Enter handling.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    ui::connectGuarded(confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    ui::connectGuarded(Caminho, &QPushButton::clicked, this, [this] { CaminhoClick(); });
    // One connection is enough: the two radio buttons share a parent and exclude each other, so
    // choosing either one toggles OpcaoPeriodo.
    ui::connectGuarded(OpcaoPeriodo, &QRadioButton::toggled, this, [this] { OpcoesClick(); });
    ui::connectGuarded(tipoTrib, &QComboBox::currentIndexChanged, this, [this] { tipoTribChange(); });
    // Restaura ran before the signals were connected, so the visible fields are brought into line
    // with the restored choices by hand.
    OpcoesClick();
    tipoTribChange();
}

TFrmGerarNFse::~TFrmGerarNFse() {
    ui::markClosing(this);
}

void TFrmGerarNFse::MontaPaginaGerar() {
    TabGerar = new QWidget(paginas);
    TabGerar->setObjectName(S("TabGerar"));
    paginas->addTab(TabGerar, S("Gerar NFse"));
    auto* g = new QGridLayout(TabGerar);
    Opcoes = new QGroupBox(S("Gerar Notas"), TabGerar);
    Opcoes->setObjectName(S("Opcoes"));
    auto* h = new QHBoxLayout(Opcoes);
    OpcaoPeriodo = new QRadioButton(S("&Período"), Opcoes);
    OpcaoPeriodo->setObjectName(S("OpcaoPeriodo"));
    OpcaoNumero = new QRadioButton(S("&Número"), Opcoes);
    OpcaoNumero->setObjectName(S("OpcaoNumero"));
    h->addWidget(OpcaoPeriodo);
    h->addWidget(OpcaoNumero);
    g->addWidget(Opcoes, 0, 0, 1, 6);
    // Both pairs of fields are always created, dates in row 1 and numbers in row 2; OpcoesClick
    // shows one pair at a time.
    DataIni = CampoDataArquivo(TabGerar, S("DataIni"));
    DataFim = CampoDataArquivo(TabGerar, S("DataFim"));
    NIni = NumeroNota(TabGerar, "NIni");
    nFim = NumeroNota(TabGerar, "nFim");
    RotuloDe = new QLabel(S("De"), TabGerar);
    RotuloAte = new QLabel(S("Até"), TabGerar);
    RotuloNIni = new QLabel(S("Nota Inicial"), TabGerar);
    RotuloNFim = new QLabel(S("Nota Final"), TabGerar);
    g->addWidget(RotuloDe, 1, 0);
    g->addWidget(DataIni, 1, 1);
    g->addWidget(RotuloAte, 1, 2);
    g->addWidget(DataFim, 1, 3);
    g->addWidget(RotuloNIni, 2, 0);
    g->addWidget(NIni, 2, 1);
    g->addWidget(RotuloNFim, 2, 2);
    g->addWidget(nFim, 2, 3);
    Progresso = new QProgressBar(TabGerar);
    Progresso->setObjectName(S("Progresso"));
    Progresso->setValue(0);
    g->addWidget(Progresso, 3, 0, 1, 6);
    g->setRowStretch(4, 1);
}

void TFrmGerarNFse::MontaPaginaConfiguracoes() {
    TabConfiguracoes = new QWidget(paginas);
    TabConfiguracoes->setObjectName(S("TabConfiguracoes"));
    paginas->addTab(TabConfiguracoes, S("Configurações"));
    auto* g = new QGridLayout(TabConfiguracoes);
    g->addWidget(new QLabel(S("Caminho onde o Arquivo será Gerado"), TabConfiguracoes), 0, 0, 1, 2);
    NomeArq = new QLineEdit(TabConfiguracoes);
    NomeArq->setObjectName(S("NomeArq"));
    // The path cannot be typed: it comes from the store or from the folder choice in CaminhoClick.
    NomeArq->setReadOnly(true);
    NomeArq->setFocusPolicy(Qt::NoFocus);
    Caminho = new QPushButton(S("..."), TabConfiguracoes);
    Caminho->setObjectName(S("Caminho"));
    Caminho->setAutoDefault(false);
    g->addWidget(NomeArq, 1, 0);
    g->addWidget(Caminho, 1, 1);
    g->addWidget(new QLabel(S("Tipo de Tributação do Prestador"), TabConfiguracoes), 2, 0, 1, 2);
    tipoTrib = new QComboBox(TabConfiguracoes);
    tipoTrib->setObjectName(S("tipoTrib"));
    tipoTrib->addItems(TiposTributacaoNFSe());
    g->addWidget(tipoTrib, 3, 0, 1, 2);
    RotuloAdesao = new QLabel(S("Data Adesão Simples Nacional"), TabConfiguracoes);
    g->addWidget(RotuloAdesao, 4, 0, 1, 2);
    data_adesao_simples = CampoDataArquivo(TabConfiguracoes, S("data_adesao_simples"));
    g->addWidget(data_adesao_simples, 5, 0);
    g->setRowStretch(6, 1);
}

// Values absent from the store fall back to "0", that is the first tax type and the period option.
void TFrmGerarNFse::Restaura() {
    NomeArq->setText(PS_NFP->Value(S("NomeArq"), S("Text")));
    const int tipo = PS_NFP->Value(S("tipoTrib"), S("ItemIndex"), S("0")).toInt();
    // An index that no longer fits the list becomes 0: with five items, a stored 7 or -1 selects
    // the first.
    tipoTrib->setCurrentIndex(tipo >= 0 && tipo < tipoTrib->count() ? tipo : 0);
    data_adesao_simples->setText(PS_NFP->Value(S("data_adesao_simples"), S("Text")));
    // Only exactly "1" selects the number option; anything else selects the period, so one of the
    // two is always checked.
    const bool numero = PS_NFP->Value(S("Opcoes"), S("ItemIndex"), S("0")) == QLatin1String("1");
    (numero ? OpcaoNumero : OpcaoPeriodo)->setChecked(true);
}

// Writes the same control and property pairs that Restaura reads; a name changed in one must
// change in the other, or the value is lost at the next opening. The dates and note numbers of the
// selection are not stored.
void TFrmGerarNFse::Guarda() const {
    PS_NFP->StoreValues({{S("NomeArq"), S("Text"), NomeArq->text()},
                         {S("tipoTrib"), S("ItemIndex"), QString::number(tipoTrib->currentIndex())},
                         {S("data_adesao_simples"), S("Text"), data_adesao_simples->text()},
                         {S("Opcoes"), S("ItemIndex"), OpcaoNumero->isChecked() ? S("1") : S("0")}});
}

// The CNPJ is fetched on showing, not in the constructor, so confirmarClick uses the value of the
// latest opening. Without a callback it is empty.
void TFrmGerarNFse::showEvent(QShowEvent* e) {
    ui::guarded(this, [this] { strCnpj_ = a_.cnpjEmpresa ? a_.cnpjEmpresa() : QString(); });
    QDialog::showEvent(e);
}

// QDialog sends both accept and reject through done, so the settings are stored on cancelling too,
// not only after a generated file.
void TFrmGerarNFse::done(int r) {
    ui::guarded(this, [this] { Guarda(); });
    QDialog::done(r);
}

// Checking the number option unchecks the period, which makes OpcoesClick swap the visible fields.
// Both ends get the same number, so note 25 gives the range 25 to 25.
void TFrmGerarNFse::DefineNota(qint64 numero) {
    OpcaoNumero->setChecked(true);
    NIni->setText(QString::number(numero));
    nFim->setText(QString::number(numero));
}

// Hiding a pair does not clear it: switching back and forth keeps what was typed, and
// confirmarClick reads both pairs, with porNumero telling which one counts.
void TFrmGerarNFse::OpcoesClick() {
    const bool periodo = OpcaoPeriodo->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(RotuloDe), static_cast<QWidget*>(RotuloAte),
                       static_cast<QWidget*>(DataIni), static_cast<QWidget*>(DataFim)})
        w->setVisible(periodo);
    for (QWidget* w : {static_cast<QWidget*>(RotuloNIni), static_cast<QWidget*>(RotuloNFim),
                       static_cast<QWidget*>(NIni), static_cast<QWidget*>(nFim)})
        w->setVisible(!periodo);
}

// The choice is recognised by the first character of the item's text, not by its index, so the
// items of TiposTributacaoNFSe must keep their leading code. Leaving the "4" item erases the date,
// and returning to it shows an empty field.
void TFrmGerarNFse::tipoTribChange() {
    const bool simples = tipoTrib->currentText().startsWith(u'4');
    if (!simples)
        data_adesao_simples->clear();
    RotuloAdesao->setVisible(simples);
    data_adesao_simples->setVisible(simples);
}

void TFrmGerarNFse::CaminhoClick() {
    EscolhePastaArquivo(this, NomeArq);
}

void TFrmGerarNFse::confirmarClick() {
    TRodando rodando(*this);
    TSelecaoNFSe s;
    s.porNumero = OpcaoNumero->isChecked();
    s.numeroIni = NumeroDoCampo(NIni);
    s.numeroFim = NumeroDoCampo(nFim);
    s.dataIni = DataDoCampo(DataIni);
    s.dataFim = DataDoCampo(DataFim);
    // The check returns the message and the field to correct, or nothing when the run may go on.
    if (const auto falha = ChecaGeracaoNFSe(s, NomeArq->text())) {
        // Unlocks before the message and the switch: a disabled widget cannot take the focus, and
        // Caminho sits on the page the guard had disabled.
        rodando.termina();
        Alerta(falha->mensagem);
        switch (falha->foco) {
        case TCampoArquivo::NIni:
            NIni->setFocus();
            break;
        case TCampoArquivo::NFim:
            nFim->setFocus();
            break;
        case TCampoArquivo::DataIni:
            DataIni->setFocus();
            break;
        case TCampoArquivo::DataFim:
            DataFim->setFocus();
            break;
        case TCampoArquivo::Caminho:
            paginas->setCurrentIndex(PaginaConfiguracoes);
            Caminho->setFocus();
            break;
        }
        return;
    }
    TOpcoesNFSe o;
    o.selecao = s;
    o.pasta = PastaComSeparador(NomeArq->text());
    o.tipoTributacao = tipoTrib->currentText();
    // An empty or unreadable date travels as a null QDate instead of stopping the run.
    o.adesaoSimples = DataDoCampo(data_adesao_simples).value_or(QDate());
    o.estacao = a_.estacao;
    o.cnpjEmpresa = strCnpj_;
    // Clears the bar left full by an earlier run, since the dialog stays open after generating.
    Progresso->setValue(0);
    const TResultadoNFSe r = GeraArquivoNFSe(c_, o, ProgressoNaBarra(Progresso));
    rodando.termina();
    // Finding no notes is a result of its own, not an error: the user is told and the success
    // message is skipped.
    if (r.semNotas) {
        Alerta(S("Nenhuma Nota de Serviço encontrada no intervalo Informado"));
        confirmar->setFocus();
        return;
    }
    InformaProblemas(r.problemas, QDir::currentPath(), Clock::now());
    Aviso(S("Arquivo gerado !"));
}

// Returning true consumes the Enter that moved the focus on, so the control does not also react to
// it. If the handling fails, false lets the event continue to its widget.
bool TFrmGerarNFse::eventFilter(QObject* o, QEvent* e) {
    return ui::guardedOr(this, false, [&]() -> bool {
        if (e->type() == QEvent::KeyPress && ui::enterMovesOn(this, static_cast<QKeyEvent*>(e)))
            return true;
        return QDialog::eventFilter(o, e);
    });
}

// The number is set after the constructor has restored the stored options, so it prevails over a
// remembered period choice. The call returns only when the dialog closes.
void AbreGerarNFse(db::Connection& c, TAmbienteGerarNFse a, QWidget* editor, qint64 numero) {
    ui::Modal<TFrmGerarNFse> f(c, std::move(a), editor);
    f->DefineNota(numero);
    f.exec();
}

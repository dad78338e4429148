/*
 * Reads a SAT device's operational status and shows it as labelled text.
 * ConsultaStatusOperacionalSAT() asks the device and throws if it refuses; the resulting structure
 * goes to the window, whose constructor formats it through LinhasStatusOperacionalSAT(). The
 * window itself never talks to the device, so it shows the status as it was when queried.
 */
#include "nfe/uFrmConsultaStatusSAT.h"

#include "platform/core/Failure.h"
#include "platform/ui/Guard.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace tulvar;

TFrmConsultaStatusSAT* FrmConsultaStatusSAT = nullptr;

namespace {
// An invalid date and time gives an empty string, so the line keeps its label with nothing after
// it.
QString DataHora(const QDateTime& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}
QString Data(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}
} // namespace

QStringList LinhasStatusOperacionalSAT(const fiscal::StatusOperacionalSat& s) {
    // The array order is the order on screen. Labels are padded with dots to one width so that the
    // values line up, and they must stay Latin-1, as they are read through QLatin1String below.
    const std::pair<const char*, QString> linhas[] = {
        {"NSERIE.........: ", s.numeroSerie},
        {"LAN_MAC........: ", s.lanMac},
        {"STATUS_LAN.....: ", fiscal::StatusLanToStr(s.statusLan)},
        {"NIVEL_BATERIA..: ", fiscal::NivelBateriaToStr(s.nivelBateria)},
        {"MT_TOTAL.......: ", s.memoriaTotal},
        {"MT_USADA.......: ", s.memoriaUsada},
        {"DH_ATUAL.......: ", DataHora(s.dataHoraAtual)},
        {"VER_SB.........: ", s.versaoSB},
        {"VER_LAYOUT.....: ", s.versaoLayout},
        {"ULTIMO_CFe.....: ", s.ultimoCFe},
        {"LISTA_INICIAL..: ", s.listaInicial},
        {"LISTA_FINAL....: ", s.listaFinal},
        {"DH_CFe.........: ", DataHora(s.dataHoraCFe)},
        {"DH_ULTIMA......: ", DataHora(s.ultimaTransmissao)},
        {"CERT_EMISSAO...: ", Data(s.certificadoEmissao)},
        {"CERT_VENCIMENTO: ", Data(s.certificadoVencimento)},
        {"ESTADO_OPERACAO: ", fiscal::EstadoOperacaoToStr(s.estadoOperacao)},
    };
    QStringList l;
    for (const auto& [rotulo, valor] : linhas)
        l << QLatin1String(rotulo) + valor;
    return l;
}

fiscal::StatusOperacionalSat ConsultaStatusOperacionalSAT(fiscal::DispositivoSAT& sat) {
    fiscal::StatusOperacionalSat s = sat.ConsultarStatusOperacional();
    // Only code 10000 counts as an answer. Any other code is turned into a Failure with the
    // device's code and message, so callers never receive a half-filled status.
    if (s.codigo != 10000)
        throw Failure(QStringLiteral("Não Foi Possível Consultar o Status Operacional do SAT: %1 - %2")
                          .arg(s.codigo)
                          .arg(s.mensagem));
    return s;
}

TFrmConsultaStatusSAT::TFrmConsultaStatusSAT(const fiscal::StatusOperacionalSat& status, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("FrmConsultaStatusSAT"));
    setWindowTitle(QStringLiteral("Status Operacional do SAT"));
    auto* l = new QVBoxLayout(this);
    auto* cabecalho = new QLabel(QStringLiteral("Status Operacional do SAT"), this);
    QFont f = cabecalho->font();
    f.setBold(true);
    cabecalho->setFont(f);
    l->addWidget(cabecalho);
    mLog = new QPlainTextEdit(this);
    mLog->setObjectName(QStringLiteral("mLog"));
    mLog->setReadOnly(true);
    // The dotted labels align only in a fixed-pitch font; the style hint lets Qt choose another
    // typewriter face where "Monospace" does not exist.
    QFont fixa(QStringLiteral("Monospace"));
    fixa.setStyleHint(QFont::TypeWriter);
    mLog->setFont(fixa);
    mLog->setMinimumSize(460, 340);
    l->addWidget(mLog);
    mLog->setPlainText(u'\n' + LinhasStatusOperacionalSAT(status).join(u'\n'));
}

// Leaves the global alone if a newer window has already taken it over.
TFrmConsultaStatusSAT::~TFrmConsultaStatusSAT() {
    if (FrmConsultaStatusSAT == this)
        FrmConsultaStatusSAT = nullptr;
}

void TFrmConsultaStatusSAT::keyPressEvent(QKeyEvent* e) {
    // Key events do not arrive through connectGuarded, so the handler wraps itself in the guard.
    ui::guarded(this, [&] {
        if (e->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QWidget::keyPressEvent(e);
    });
}

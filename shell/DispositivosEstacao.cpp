/*
 * Reads the station's fiscal settings row into plain configuration values and sets up the devices
 * that use them. The free Le functions touch no device and keep nothing, while the class supplies
 * the base folder and the identity and keeps the outcome in nfce_, ajuste_ and sat_. AjustarSAT
 * has to succeed before ConsultarSAT has a device to ask, and AbrirPortaECF installs a printer, if
 * there is none, for DataHoraECF to question. Printer calls leave their result in iRetorno for
 * Analisa_iRetorno_Ok to judge, so each check must directly follow its call.
 */
#include "shell/DispositivosEstacao.h"

#include "platform/core/Segredo.h"
#include "platform/fiscal/Formato.h"
#include "platform/fiscal/ImpressoraFiscalSoftware.h"
#include "shell/ConfigSistema.h"
#include "shell/ParametrosEstacao.h"
#include "shell/uFrmMenu.h"

#include <QDir>

namespace {

// The slash is always added and cleanPath folds doubled ones: "C:/app/" and "ECF" give
// "C:/app/ECF". An empty base would make the result start at the root.
QString Pasta(const QString& base, const QString& relativa) {
    return QDir::cleanPath(base + u'/' + relativa);
}

// A secret of the settings: protected with the installation's key, or in clear from an older one.
QString Segredo(const TParametros& p, const char* coluna) {
    // A secret that cannot be revealed comes out empty, so callers see it exactly like one that
    // was never set.
    return tulvar::RevelaSegredo(p.text(QLatin1String(coluna))).value_or(QString()).trimmed();
}

} // namespace

TConfiguracaoNFCe LeConfiguracaoNFCe(const TParametros& p, const QString& programa) {
    TConfiguracaoNFCe c;
    // A folder from the settings is used as written, only trimmed; just the default is joined to
    // the program's folder. A cell of blanks counts as empty.
    auto pasta = [&](const char* coluna, const char* padrao) {
        const QString v = p.text(QLatin1String(coluna)).trimmed();
        return v.isEmpty() ? Pasta(programa, QLatin1String(padrao)) : v;
    };
    c.pastaLogs = pasta("nfce_logs", "arquivos/NFCelogs");
    c.pastaGerados = pasta("nfce_gerados", "arquivos/NFCegeradas");
    c.pastaEsquemas = pasta("NFCe_esquemas", "arquivos/schemas");
    c.salvar = p.text(QStringLiteral("geral_salvar")).trimmed() == u"0";
    // These five folders hang from pastaGerados, which must be settled first: with nfce_gerados
    // "D:/nfce" the PDFs go to "D:/nfce/PDF".
    c.pastaSalvar = Pasta(c.pastaGerados, QStringLiteral("Gerados"));
    c.pastaTransmitidas = Pasta(c.pastaGerados, QStringLiteral("Transmitidas"));
    c.pastaCanceladas = Pasta(c.pastaGerados, QStringLiteral("Canceladas"));
    c.pastaInutilizados = Pasta(c.pastaGerados, QStringLiteral("Inutilizados"));
    c.pastaPDF = Pasta(c.pastaGerados, QStringLiteral("PDF"));
    const QString uf = p.text(QStringLiteral("webservice_UF")).trimmed().toUpper();
    c.uf = uf.isEmpty() ? QStringLiteral("SP") : uf;
    // A stored 0 gives 1 (production). Any other number gives 2 (homologation), and so does a
    // null, which value_or turns into 1.
    c.tpAmb = p.integer(QStringLiteral("nfce_ambiente")).value_or(1) == 0 ? 1 : 2;
    c.csc = {p.text(QStringLiteral("nfce_idcsc")).trimmed(), Segredo(p, "csc_nfce")};
    c.preview = p.text(QStringLiteral("nfce_mostrar_preview")).trimmed() == u"S";
    c.impressora = p.text(QStringLiteral("NFCE_IMPRESSORA_PADRAO"));
    return c;
}

tulvar::fiscal::ConfiguracaoSat LeConfiguracaoSat(const TParametros& p, const QString& programa, int estacao,
                                                  const TIdentidadeSat& id) {
    using tulvar::fiscal::SoDigitos;
    tulvar::fiscal::ConfiguracaoSat c;
    c.pastaEstado = Pasta(programa, QStringLiteral("SAT/dispositivo"));
    c.pastaVendas = Pasta(programa, QStringLiteral("SAT/TRANSMITIDAS"));
    c.pastaCancelamentos = Pasta(programa, QStringLiteral("SAT/CANCELADAS"));
    c.numeroCaixa = estacao;
    // A null means production here, unlike in the NFC-e reading: only a stored 1 selects
    // homologation.
    const bool homologacao = p.integer(QStringLiteral("sat_ambiente")).value_or(0) == 1;
    c.tpAmb = homologacao ? 2 : 1;
    // Homologation swaps both CNPJs and the state registration for the test values; the municipal
    // registration, the names and the state still come from the settings.
    c.cnpjSoftwareHouse = SoDigitos(homologacao ? id.cnpjSoftwareHouseTeste : id.cnpjSoftwareHouse);
    c.cnpjEmitente = SoDigitos(homologacao ? id.cnpjEmitenteTeste : p.text(QStringLiteral("emitente_cnpj")));
    c.ieEmitente = (homologacao ? id.ieEmitenteTeste : p.text(QStringLiteral("emitente_ie"))).trimmed();
    c.imEmitente = p.text(QStringLiteral("emitente_im")).trimmed();
    c.xNome = p.text(QStringLiteral("emitente_razaosocial"));
    c.xFant = p.text(QStringLiteral("emitente_nomefantasia"));
    c.cUF = tulvar::fiscal::CodigoUF(p.text(QStringLiteral("emitente_uf")).trimmed().toUpper());
    // A state for which CodigoUF gives 0 ends as 35, São Paulo, matching the "SP" fallback of the
    // NFC-e reading.
    if (c.cUF == 0)
        c.cUF = 35;
    c.cRegTrib = p.text(QStringLiteral("geral_regimecrt")).trimmed() == u"2" ? 3 : 1;
    const QString issqn = p.text(QStringLiteral("sat_RegTribISSQN")).trimmed();
    // Only the first character counts, and subtracting '0' turns it into its number: "3" gives 3.
    // Blank text, or a character outside 0 to 6, leaves the field's own default.
    if (!issqn.isEmpty() && issqn.at(0) >= u'0' && issqn.at(0) <= u'6')
        c.cRegTribISSQN = issqn.at(0).unicode() - u'0';
    c.indRatISSQN = p.text(QStringLiteral("sat_RatTribISSQN")).trimmed() == u"S";
    // LeAjusteSat reads this column too, with the same fallback; keep the two alike, or the set-up
    // kept in ajuste_ will differ from the device's.
    c.utf8 = p.flag(QStringLiteral("sat_utf8")).value_or(false);
    c.codigoAtivacao = Segredo(p, "SAT_CODIGO_ATIVACAO");
    c.assinaturaAC = Segredo(p, "SAT_ASSINATURASW");
    return c;
}

TAjusteSat LeAjusteSat(const TParametros& p) {
    TAjusteSat a;
    const QString modelo = p.text(QStringLiteral("sat_modelo")).trimmed();
    a.modelo = modelo == u"satNenhum" || modelo == u"satDinamico_cdecl"
                   ? modelo
                   : QStringLiteral("satDinamico_stdcall");
    a.biblioteca = p.text(QStringLiteral("SAT_DLL")).trimmed();
    if (a.biblioteca.isEmpty())
        a.biblioteca = QStringLiteral("c:\\SAT\\SAT.dll");
    a.paginaCodigo = int(p.integer(QStringLiteral("sat_pag_cod")).value_or(0));
    a.utf8 = p.flag(QStringLiteral("sat_utf8")).value_or(false);
    a.margemTopo = int(p.integer(QStringLiteral("sat_margen_topo")).value_or(0));
    a.margemFundo = int(p.integer(QStringLiteral("sat_margen_fundo")).value_or(0));
    a.margemDireita = int(p.integer(QStringLiteral("sat_margen_direita")).value_or(0));
    a.margemEsquerda = int(p.integer(QStringLiteral("sat_margen_esquerda")).value_or(0));
    return a;
}

TDispositivosEstacao::TDispositivosEstacao(QString pastaPrograma, TIdentidadeSat identidade)
    : pasta_(std::move(pastaPrograma)), identidade_(std::move(identidade)) {}

void TDispositivosEstacao::AjustarNFCe(TFrmMenu& menu) {
    // Blank folders get their defaults, written back to the settings row at once.
    TParametros& p = menu.ParametrosNFE;
    // Read before anything is written, so that padrao holds a path for every blank folder. A
    // column the table lacks is skipped below and has its default only in memory.
    const TConfiguracaoNFCe padrao = LeConfiguracaoNFCe(p, pasta_);
    bool gravou = false;
    for (const auto& [coluna, valor] : {std::pair{QStringLiteral("nfce_logs"), padrao.pastaLogs},
                                        std::pair{QStringLiteral("nfce_gerados"), padrao.pastaGerados},
                                        std::pair{QStringLiteral("NFCe_esquemas"), padrao.pastaEsquemas}})
        if (p.hasColumn(coluna) && p.text(coluna).trimmed().isEmpty()) {
            // The value stored is the path already built from pasta_. Later readings take it as a
            // setting, so it no longer follows the program's folder.
            GravaColuna(menu.Conexao(), p, coluna, valor);
            gravou = true;
        }
    // p still holds the row from before the writes; one reopening after the loop lets the last
    // reading see the stored paths.
    if (gravou)
        p.reopen();
    nfce_ = LeConfiguracaoNFCe(p, pasta_);
}

tulvar::fiscal::ConfiguracaoSat TDispositivosEstacao::ConfiguracaoSAT(TFrmMenu& menu) const {
    return ConfiguracaoSAT(menu.ParametrosNFE, menu.nParametrosEstacao.trimmed().toInt());
}

tulvar::fiscal::ConfiguracaoSat TDispositivosEstacao::ConfiguracaoSAT(const TParametros& p,
                                                                      int estacao) const {
    return LeConfiguracaoSat(p, pasta_, estacao, identidade_);
}

void TDispositivosEstacao::AjustarSAT(TFrmMenu& menu) {
    AjustarSAT(menu.ParametrosNFE, menu.nParametrosEstacao.trimmed().toInt());
}

void TDispositivosEstacao::AjustarSAT(const TParametros& p, int estacao) {
    for (const char* sub : {"SAT", "SAT/TRANSMITIDAS", "SAT/CANCELADAS"})
        QDir().mkpath(Pasta(pasta_, QLatin1String(sub)));
    ajuste_ = LeAjusteSat(p);
    auto cfg = LeConfiguracaoSat(p, pasta_, estacao, identidade_);
    // The new device is built and activated in a local pointer and reaches sat_ only at the end,
    // so a failure thrown on the way leaves the previous device in place. ajuste_ has already
    // changed by then.
    auto sat = std::make_unique<tulvar::fiscal::SatSoftware>(cfg);
    // The software device is activated with the station's own code on its first set-up.
    if (!sat->ativado()) {
        // The code is required only for the activation: a device already activated is set up even
        // when the setting is blank.
        if (cfg.codigoAtivacao.isEmpty())
            throw tulvar::Failure(QStringLiteral("O código de ativação do SAT não está configurado."));
        const auto r = sat->AtivarSAT(cfg.codigoAtivacao, cfg.cnpjEmitente);
        if (r.codigo != 4000)
            throw tulvar::Failure(r.mensagem);
    }
    sat_ = std::move(sat);
}

TDispositivosFiscais::StatusSAT TDispositivosEstacao::ConsultarSAT(TFrmMenu& /*menu*/) {
    if (!sat_)
        return {};
    StatusSAT s;
    s.codigo = sat_->ConsultarSAT().codigo;
    if (s.codigo == 8000)
        s.diasSemTransmitir = verificarDiasSemEnviar();
    return s;
}

int TDispositivosEstacao::verificarDiasSemEnviar() {
    if (!sat_)
        return 0;
    // The answer's code is not looked at: the dates the device gave are what counts.
    return DiasSemEnviar(sat_->ConsultarStatusOperacional());
}

int DiasSemEnviar(const tulvar::fiscal::StatusOperacionalSat& status) {
    // A device that never transmitted has nothing waiting for the tax authority.
    if (!status.ultimaTransmissao.isValid() || !status.dataHoraAtual.isValid())
        return 0;
    // Calendar days, not spans of 24 hours: from 23:50 on the 10th to 00:10 on the 11th counts 1.
    // A device clock behind the last transmission's date gives a negative number.
    return int(status.ultimaTransmissao.date().daysTo(status.dataHoraAtual.date()));
}

bool TDispositivosEstacao::AbrirPortaECF(TFrmMenu& menu) {
    using namespace tulvar::fiscal;
    DefineStatusImpressora(menu.StatusImpressora());
    // A printer already installed is kept, so opening the port again does not replace it.
    if (!ImpressoraFiscal())
        InstalaImpressoraFiscal(
            std::make_unique<ImpressoraFiscalSoftware>(Pasta(pasta_, QStringLiteral("ECF"))));
    iRetorno = Bematech_FI_AbrePortaSerial();
    return Analisa_iRetorno_Ok();
}

std::optional<QDateTime> TDispositivosEstacao::DataHoraECF(TFrmMenu& /*menu*/) {
    using namespace tulvar::fiscal;
    QString data(6, u' '), hora(6, u' ');
    iRetorno = Bematech_FI_DataHoraImpressora(data, hora);
    if (!Analisa_iRetorno_Ok())
        return std::nullopt;
    // DDMMYY of this century and HHMMSS.
    const QDate d(2000 + data.mid(4, 2).toInt(), data.mid(2, 2).toInt(), data.left(2).toInt());
    const QTime t(hora.left(2).toInt(), hora.mid(2, 2).toInt(), hora.mid(4, 2).toInt());
    // "130524" and "142530" give 13 May 2024, 14:25:30. A date left in blanks parses as month 0
    // and day 0 and is refused here, even though the call itself reported success.
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return QDateTime(d, t);
}

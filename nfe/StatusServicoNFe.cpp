/*
 * Asks the fiscal authority for its service status after making sure the settings row had a chance
 * to get a certificate serial. Both queries follow the same path: a blank serial opens a chooser,
 * the choice is saved and the row refreshed, and only then is the service called. That order
 * matters because the query takes its certificate from the refreshed row.
 */
#include "nfe/StatusServicoNFe.h"

#include "nfe/SelecionarCertificadoNFE.h"
#include "platform/core/Failure.h"
#include "shell/ConfigSistema.h"
#include "shell/ParametrosEstacao.h"
#include "shell/funcoes_mensagens.h"

using namespace tulvar;

namespace nfe {

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Every failure of the steps keeps its own reason behind the screen's words.
template <typename F> auto ComMotivo(F&& passos) {
    // Only a Failure gets the prefix, with its details kept; other exceptions pass unchanged.
    try {
        return passos();
    } catch (const Failure& f) {
        throw Failure(S("Não Foi Possível Verificar o Status do Serviço: ") + f.message(), f.details());
    }
}
} // namespace

QString TLinhaCertificado::serie() const {
    return linha->text(S("certificado_numserie")).trimmed();
}

void TLinhaCertificado::gravaSerie(const QString& serie) const {
    GravaColuna(*conexao, *linha, S("certificado_numserie"), serie);
    // The refresh comes after the save, so that it picks up the new serial.
    if (atualiza)
        atualiza();
    else
        linha->reopen();
}

fiscal::StatusServicoNFe VerificaStatusServico(const TAmbienteStatusServico& a, QWidget* pai) {
    return ComMotivo([&] {
        if (a.linha.serie().isEmpty()) {
            const TParametros& p = *a.linha.linha;
            const QString senha = fiscal::SenhaCertificado(p.text(S("certificado_senha")));
            const fiscal::RepositorioCertificados repositorio(a.pastaCertificados,
                                                              p.text(S("certificado_caminho")).trimmed());
            const TEscolheCertificadoStatus escolhe = a.escolhe ? a.escolhe : SelecionarCertificadoNFE;
            // When the user cancels, nothing is saved and the query below still runs with the row
            // as it was.
            if (const auto s = escolhe(pai, repositorio.lista(senha)))
                a.linha.gravaSerie(*s);
        }
        // The client is created here and not earlier, so that it is built after a new serial was
        // saved.
        return a.cliente().statusServico();
    });
}

QString MensagemStatusServico(const fiscal::StatusServicoNFe& s) {
    return s.xMotivo.trimmed();
}

// VerificaStatusServico returns a paused service as a normal answer, so a caller that needs it
// running must call this on the result.
void ConfereEmOperacao(const fiscal::StatusServicoNFe& s) {
    if (!s.emOperacao())
        throw Failure(
            S("O Serviço da SEFAZ Não Está em Operação: %1 - %2").arg(s.cStat).arg(s.xMotivo.trimmed()));
}

QString VerificaStatusCTe(const TServicoStatusCTe& s, const TLinhaCertificado& linha, QWidget* pai) {
    return ComMotivo([&] {
        if (linha.serie().isEmpty()) {
            // A blank serial from the chooser is treated like giving up: nothing is saved or
            // announced.
            if (const auto escolhida = s.selecionaCertificado(pai);
                escolhida && !escolhida->trimmed().isEmpty()) {
                linha.gravaSerie(escolhida->trimmed());
                Aviso(S("Numero do Certificado Foi Alterado nos Parametros!"));
            }
        }
        const QString senha = fiscal::SenhaCertificado(linha.linha->text(S("certificado_senha")));
        // The serial is read from the row again, which gives the one just saved.
        return s.statusServico(linha.serie(), senha);
    });
}

} // namespace nfe

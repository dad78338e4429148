/*
 * Makes a stored sale fiscal after the event. GerarVendaFiscal reads the sale's mark and picks the
 * mode; Sat and NFCe then issue the document first and record it afterwards through Marca, whose
 * guarded update decides whether this station won the sale. Messages, reload and printing go
 * through the callbacks of the services, which may be empty.
 */
#include "sales/VendaFiscalPosterior.h"

#include "platform/core/Failure.h"

namespace tulvar::sales {

const char* const kVendaJaFiscal = "Está Venda já é fiscal!";

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

using T = pos::TAvisoLancamento::Tipo;

// Lives for one call on the stack of GerarVendaFiscal. It keeps references to the connection and
// the services, so it must not outlive them.
class TVendaFiscalPosterior {
public:
    TVendaFiscalPosterior(db::Connection& c, qint64 numero, const TServicosVendaFiscal& s)
        : c_(c), numero_(numero), s_(s) {}

    void Sat() {
        // A missing device is tested before it is used, and gets the same alert as an answer other
        // than 8000.
        if (!s_.sat || s_.sat->ConsultarSAT().codigo != 8000) {
            avisa(T::Alerta,
                  S("Não foi possivel localizar o Equipamento SAT\rTente reiniciar o Tulvar, caso o "
                    "problema persista tente reiniciar o seu equipamento SAT ou entre em contato com "
                    "o Suporte do Tulvar"));
            return;
        }
        if (!s_.GerarVendaSAT)
            throw Failure(S("A geração do CF-e não está disponível nesta estação."));
        const pos::TFonteVendaFiscal fonte = pos::TFonteVendaFiscal::Gravada(numero_);
        // The generator stores the XML in the sale, and the query after it reads it back, so the
        // two cannot change places.
        s_.GerarVendaSAT(c_, fonte);
        const QString xml =
            c_.exec(S("SELECT xml_gerado FROM vendas1 WHERE numero = :pNum"), {{S("pNum"), numero_}})
                .text(0, 0);
        const fiscal::RespostaSat r = s_.sat->EnviarDadosVenda(xml.toUtf8());
        // Leaving here skips Marca, so a refused sale keeps its "P" and can be tried again.
        if (r.codigo != 6000) {
            avisa(T::JanelaErro,
                  S("Erro Ao Enviar dados da Venda: Código:") + QString::number(r.codigo) + S("\rMensagem:") +
                      r.mensagem,
                  S("Inclusão Vendas - Gerando SAT"));
            return;
        }
        const QString transmitido = QString::fromUtf8(r.cfe);
        // The sale is marked even when the CF-e came back empty: its number and key are recorded,
        // the XML becomes null and the alert follows after the reload.
        if (!Marca(S("S"),
                   {{S("pXml"), transmitido.isEmpty() ? QVariant() : QVariant(transmitido)},
                    {S("pCfe"), r.numeroCFe.toInt()},
                    {S("pChave"), r.chave}},
                   S("xml_transmitido = :pXml, numero_cfe = :pCfe, chave_cfe = :pChave"), r.chave, r.arquivo))
            return;
        recarrega();
        if (transmitido.isEmpty()) {
            avisa(T::Alerta, S("SAT Não Foi Gerado"));
            return;
        }
        avisa(T::Informacao, S("SAT GERADO COM SUCESSO!"));
        try {
            if (s_.imprimir)
                s_.imprimir();
        } catch (const std::exception&) {
            // The CF-e is recorded; its receipt is printed again from the list.
        }
    }

    // The number is drawn, the document signed and sent under the numbering lock, and the sale
    // marked in the same transaction: a refusal leaves no number taken and the sale "P".
    void NFCe() {
        if (!s_.nfce)
            throw Failure(S("A emissão da NFC-e não está disponível nesta estação."));
        // Prepared before the transaction opens, so this work does not lengthen it.
        s_.nfce->Prepara(c_, pos::TFonteVendaFiscal::Gravada(numero_));
        db::Transaction tr(c_, db::Isolation::ReadCommitted);
        const int numero = s_.nfce->NumeraEAssina(c_);
        const fiscal::NFCeTransmitida r = s_.nfce->Enviar(numero, true, true, false);
        // The id is "NFe" followed by the 44 digits of the access key; skipping three characters
        // leaves the bare key.
        const QString chave = r.id.mid(3, 44);
        const bool marcada = Marca(S("N"),
                                   {{S("pCfe"), numero},
                                    {S("pXml"), QString::fromUtf8(r.xmlOriginal)},
                                    {S("pProt"), r.protocolo},
                                    {S("pChave"), chave}},
                                   S("numero_cfe = :pCfe, xml_transmitido = :pXml, protocolo_nfce = :pProt, "
                                     "chave_nfce = :pChave"),
                                   chave, s_.nfce->pastaTransmitidas());
        // Committed even when Marca returned false: the document has already been sent, and
        // rolling back would release a number that is in use.
        tr.commit();
        if (marcada)
            recarrega();
    }

private:
    // The one update that makes the sale fiscal, only while it is still "P". When another station
    // got there first, the document just issued is named so that it can be recorded or cancelled.
    bool Marca(const QString& np, db::Params p, const QString& colunas, const QString& chave,
               const QString& onde) {
        p << qMakePair(S("pNum"), QVariant(numero_)) << qMakePair(S("pNp"), QVariant(np));
        // The column list goes into the statement as text, so callers pass fixed literals and send
        // the values as parameters.
        const auto r = c_.exec(
            S("UPDATE vendas1 SET np = :pNp, ") + colunas + S(" WHERE numero = :pNum AND np = 'P'"), p);
        if (r.affected() == 1)
            return true;
        // Key and folder are filled in by one call, so a percent sign inside the path is not
        // mistaken for a place marker.
        avisa(T::Alerta,
              S("O documento fiscal foi emitido, mas a venda %1 já não estava como pedido e não foi "
                "alterada.\r\nChave: %2\r\nO documento está em %3: registre-o ou cancele-o.")
                  .arg(numero_)
                  .arg(chave, onde.isEmpty() ? S("pasta fiscal da estação") : onde));
        return false;
    }
    void recarrega() {
        if (s_.recarregar)
            s_.recarregar();
    }
    void avisa(T tipo, const QString& texto, const QString& local = QString()) {
        const pos::TAvisoLancamento a{tipo, texto, local};
        if (s_.avisar)
            s_.avisar(a);
        else
            pos::AvisoLancamentoPadrao(a);
    }

    db::Connection& c_;
    qint64 numero_;
    const TServicosVendaFiscal& s_;
};

} // namespace

void GerarVendaFiscal(db::Connection& c, std::optional<qint64> numero, const TServicosVendaFiscal& s) {
    const QString np = numero
                           ? c.exec(S("SELECT np FROM vendas1 WHERE numero = :pNum"), {{S("pNum"), *numero}})
                                 .text(0, 0)
                                 .trimmed()
                                 .toUpper()
                           : QString();
    // No sale leaves np empty and is refused here too, which is why numero can be dereferenced
    // below.
    if (np != u"P") {
        const pos::TAvisoLancamento a{T::Alerta, S(kVendaJaFiscal), {}};
        s.avisar ? s.avisar(a) : pos::AvisoLancamentoPadrao(a);
        return;
    }
    TVendaFiscalPosterior v(c, *numero, s);
    // With both modes off nothing is issued and no message appears.
    if (s.bSAT)
        v.Sat();
    else if (s.bNFCe)
        v.NFCe();
}

} // namespace tulvar::sales

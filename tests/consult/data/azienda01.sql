-- The live database of company 01: master data, an order of the active fair and one of the earlier fair.
INSERT INTO Agenti (Agente, Nominativo) VALUES ('01AAA', 'Rossi');
INSERT INTO Clienti (cliente, mastro, sotconto, ragione_sociale1, nazione) VALUES ('C1', '01', '00001', 'Tessuti Vivi', 'IT');
INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente, CodiceAgente) VALUES ({ATTIVA}, 'A', 1, '20260211', 'C1', '01AAA');
INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Um, Qta) VALUES ({ATTIVA}, 'A', 1, 1, 'GABARDINE', '060', 'MT', 12.5);
INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente, CodiceAgente) VALUES ({PRIMA}, 'A', 1, '20250211', 'C1', '01AAA');
INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Um, Qta) VALUES ({PRIMA}, 'A', 1, 1, 'FLANELLA', '010', 'YD', 3.7);

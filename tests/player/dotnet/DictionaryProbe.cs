// Reads and writes the mission dictionary with .NET's own BinaryFormatter.
//   DictionaryProbe read BASE64    prints "key=value" lines, sorted by key
//   DictionaryProbe write k=v ...  prints the Base64 of a dictionary, written
//                                  as the game's older build wrote it: the
//                                  whole MemoryStream buffer, trailing zeros included
// Built as "Assembly-CSharp" so the enumeration's library matches the game's.
using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Runtime.Serialization.Formatters.Binary;

public class MissionManager {
    public enum MissionState { Achieved = 0, NotAchieved = 1, Received = 2 }
}

public static class DictionaryProbe {
    public static int Main(string[] args) {
        if (args.Length >= 2 && args[0] == "read") {
            var bytes = Convert.FromBase64String(args[1]);
            var d = (Dictionary<int, MissionManager.MissionState>)new BinaryFormatter().Deserialize(new MemoryStream(bytes));
            foreach (var kv in d.OrderBy(p => p.Key)) Console.WriteLine(kv.Key + "=" + (int)kv.Value);
            return 0;
        }
        if (args.Length >= 1 && args[0] == "write") {
            var d = new Dictionary<int, MissionManager.MissionState>();
            foreach (var a in args.Skip(1)) {
                var kv = a.Split('=');
                d[int.Parse(kv[0])] = (MissionManager.MissionState)int.Parse(kv[1]);
            }
            var ms = new MemoryStream();
            new BinaryFormatter().Serialize(ms, d);
            Console.WriteLine(Convert.ToBase64String(ms.GetBuffer()));
            return 0;
        }
        Console.Error.WriteLine("usage: DictionaryProbe read BASE64 | write k=v ...");
        return 2;
    }
}
